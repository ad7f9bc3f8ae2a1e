/*
 * Checks the caret of the text editors in two ways: by counting pixels of the accent colour in a
 * grabbed image, and by asking the caret whether it is showing. Both kinds of editor go through
 * the same steps, since each has a caret of its own. Events have to settle before each grab, so
 * that the image shows the latest text and focus.
 */
#include "app/ui/app_style.h"
#include "app/ui/text_area.h"
#include "app/ui/text_field.h"
#include "tests/ui/ui_fixture.h"

#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QStyleHints>

#include <map>

namespace tovrin {
namespace {

using test::UiTest;

class CaretTest : public UiTest {
protected:
    // The caret stands still, so that a slow machine never grabs it between two blinks.
    CaretTest() { QGuiApplication::styleHints()->setCursorFlashTime(0); }
    // The style hints belong to the whole application, so the next test would inherit the still
    // caret.
    ~CaretTest() override { QGuiApplication::styleHints()->setCursorFlashTime(flashTime_); }

    /// The pixels of the surface that are in this colour, by column.
    static std::map<int, int> columnsIn(QWidget* surface, const QColor& colour) {
        const QImage image = surface->grab().toImage();
        std::map<int, int> columns;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Only an exact match counts, which leaves out pixels blended at the edges of
                // letters.
                if (image.pixelColor(x, y) == colour)
                    ++columns[x];
            }
        }
        return columns;
    }

    // QWidget::setStyle does not take ownership, so the fixture keeps the style for the editors
    // that use it.
    AppStyle style;

private:
    // Read by the member initializer, which runs before the constructor's body sets the time to 0.
    int flashTime_ = QGuiApplication::styleHints()->cursorFlashTime();
};

TEST_F(CaretTest, TheCaretOfAFieldIsDrawnInTheAccentColourAndOnlyWhileItHasFocus) {
    for (const AppPalette* palette : {&lightPalette, &darkPalette}) {
        setPaletteScope(window, *palette);
        auto* field = new TextField;
        auto* area = new TextArea;
        // Focus and keys go to the editor, but a text area paints its text on its viewport, so
        // each editor is paired with the surface to look at.
        const std::initializer_list<std::pair<QWidget*, QWidget*>> editors{{field, field},
                                                                           {area, area->viewport()}};
        for (const auto& [editor, surface] : editors) {
            editor->setStyle(&style);
            place(editor);
            QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(4, 4));
            ASSERT_TRUE(editor->hasFocus());
            QTest::keyClicks(editor, "Hello");
            test::settle();
            const std::string name = editor->metaObject()->className();

            // One column of the accent, a line high, where the caret stands after the text; it moves
            // on with the text.
            const auto accent = columnsIn(surface, palette->accent);
            ASSERT_EQ(accent.size(), 1u) << name;
            // At least 12 pixels in that column, so that a stray dot does not pass for a caret.
            EXPECT_GE(accent.begin()->second, 12) << name;
            QTest::keyClicks(editor, " world");
            test::settle();
            const auto moved = columnsIn(surface, palette->accent);
            ASSERT_EQ(moved.size(), 1u) << name;
            // Six more characters must move the caret by more than 20 pixels.
            EXPECT_GT(moved.begin()->first, accent.begin()->first + 20) << name;

            editor->clearFocus();
            test::settle();
            // This also shows that nothing else on the surface uses the accent, so the column
            // counted above was the caret.
            EXPECT_TRUE(columnsIn(surface, palette->accent).empty()) << name;
            delete editor;
        }
    }
}

TEST_F(CaretTest, AnInputMethodThatHidesTheCursorWhileItComposesHidesTheCaret) {
    auto* field = new TextField;
    auto* area = new TextArea;
    for (QWidget* editor : std::initializer_list<QWidget*>{field, area}) {
        place(editor);
        QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(4, 4));
        ASSERT_TRUE(editor->hasFocus());
        const auto composing = [editor](int cursorLength) {
            // In Qt a cursor attribute of length 0 asks for a hidden cursor, and any other length
            // for a visible one. The 1 before it is the position, after the single composed
            // character.
            QInputMethodEvent event("가", {{QInputMethodEvent::Cursor, 1, cursorLength, {}}});
            QCoreApplication::sendEvent(editor, &event);
        };
        const Caret* caret = editor == field ? field->caret() : area->caret();
        ASSERT_TRUE(caret->showing());
        composing(0);
        EXPECT_FALSE(caret->showing()) << editor->metaObject()->className();
        // The caret must come back within the same composition, without waiting for the text to be
        // committed.
        composing(1);
        EXPECT_TRUE(caret->showing()) << editor->metaObject()->className();
    }
}

} // namespace
} // namespace tovrin
