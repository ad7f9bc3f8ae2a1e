/*
 * Drives the controls as a user would, by keys and clicks, and checks what they report to their
 * callbacks, what they show and what they tell assistive technology. Controls that hold a value
 * only report a choice; the value changes when the test sets it, as the page would. Each test
 * places its controls in the fixture's window, whose palette and language scopes they follow.
 * Where a control animates, the fixture's clock has to be advanced before its final size can be
 * checked.
 */
#include "app/l10n/localizations.h"
#include "app/ui/disclosure.h"
#include "app/ui/dropdown.h"
#include "app/ui/field_frame.h"
#include "app/ui/focus_ring.h"
#include "app/ui/segmented_toggle.h"
#include "app/ui/term_chip.h"
#include "app/ui/text.h"
#include "app/ui/text_field.h"
#include "app/ui/toggle_switch.h"
#include "tests/ui/ui_fixture.h"

#include <QAccessible>
#include <QMenu>
#include <QScreen>
#include <QTextDocumentFragment>
#include <QWindow>

namespace tovrin {
namespace {

using test::UiTest;

QAccessibleInterface* accessible(QWidget* widget) {
    // Qt keeps the interface in a cache and owns it, so callers must not delete it. Its state is
    // computed on each call, which lets a test keep the pointer and ask again after a change.
    return QAccessible::queryAccessibleInterface(widget);
}

class ControlsTest : public UiTest {};

TEST_F(ControlsTest, AButtonAnswersSpaceEnterAndClicksOnce) {
    int pressed = 0;
    auto* button = place(new PrimaryButton("Save", [&] { ++pressed; }));
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, Qt::Key_Space);
    QTest::keyClick(button, Qt::Key_Return);
    QTest::keyClick(button, Qt::Key_Enter);
    QTest::mouseClick(button, Qt::LeftButton);
    // Space, Return, Enter and the click each count once; a key that fired on both press and
    // release would give more.
    EXPECT_EQ(pressed, 4);

    // Pressing and dragging away cancels the click and unpresses the button.
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(button->isDown());
    // The release lands outside the button, so it must not count as a click.
    QTest::mouseMove(button, QPoint(-40, -40));
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(-40, -40));
    EXPECT_FALSE(button->isDown());
    EXPECT_EQ(pressed, 4);

    QAccessibleInterface* interface = accessible(button);
    EXPECT_EQ(interface->role(), QAccessible::Button);
    EXPECT_EQ(interface->text(QAccessible::Name), "Save");
    EXPECT_FALSE(interface->state().disabled);
    EXPECT_TRUE(interface->state().focused);
}

TEST_F(ControlsTest, AButtonWithoutAnActionIsDisabledForKeysAndClicks) {
    // An empty function stands for no action, and that alone disables the button.
    auto* button = place(new PrimaryButton("Save", {}));
    int pressed = 0;
    // Listens to the signal itself, since there is no action that could count the presses.
    QObject::connect(button, &QAbstractButton::clicked, [&] { ++pressed; });
    QTest::keyClick(button, Qt::Key_Space);
    QTest::keyClick(button, Qt::Key_Return);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(pressed, 0);
    EXPECT_FALSE(button->isDown());
    EXPECT_EQ(button->cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(accessible(button)->state().disabled);

    int called = 0;
    // Giving it an action later enables the same button: the pointer changes and keys work at
    // once.
    button->setOnPressed([&] { ++called; });
    EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(called, 1);
}

TEST_F(ControlsTest, TheFocusRingShowsForKeyboardFocusOnly) {
    auto* first = place(new SecondaryButton("One", [] {}));
    auto* second = place(new SecondaryButton("Two", [] {}));
    // Each button must have a ring as its child, since the result of the search is used unchecked.
    const auto ring = [](QWidget* button) { return button->findChild<FocusRing*>()->showing(); };
    QTest::mouseClick(second, Qt::LeftButton);
    EXPECT_TRUE(second->hasFocus());
    EXPECT_FALSE(ring(second));
    // Backtab goes to the second button and moves the focus back to the first, in the order they
    // were placed.
    QTest::keyClick(second, Qt::Key_Backtab);
    EXPECT_TRUE(first->hasFocus());
    EXPECT_TRUE(ring(first));
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_TRUE(second->hasFocus());
    EXPECT_FALSE(ring(first));
    EXPECT_TRUE(ring(second));
    // The focus leaves a button that shows its ring and arrives by mouse, so neither may show one
    // now.
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_FALSE(ring(first));
    EXPECT_FALSE(ring(second));
}

TEST_F(ControlsTest, AnIconButtonIsNamedByItsTooltip) {
    // The last argument makes the button selected. It has an icon and no text, so the tooltip is
    // the only source for its accessible name.
    auto* button = place(new IconActionButton(
        icons::history, "View history", [] {}, true));
    EXPECT_EQ(accessible(button)->role(), QAccessible::Button);
    EXPECT_EQ(accessible(button)->text(QAccessible::Name), "View history");
    EXPECT_EQ(button->toolTip(), "View history");
    EXPECT_EQ(button->size(), QSize(32, 32));
    EXPECT_TRUE(button->selected());
}

TEST_F(ControlsTest, ASwitchReportsTheOppositeAndNeverChangesItself) {
    std::vector<bool> reported;
    auto* toggle = place(new ToggleSwitch(
        false, [&](bool value) { reported.push_back(value); }, "Whisper mode"));
    toggle->setFocus(Qt::TabFocusReason);
    QTest::keyClick(toggle, Qt::Key_Space);
    QTest::mouseClick(toggle, Qt::LeftButton);
    // Both report true: the value stays false after the first press, so the opposite is the same
    // again.
    EXPECT_EQ(reported, (std::vector{true, true}));
    EXPECT_FALSE(toggle->value());

    QAccessibleInterface* interface = accessible(toggle);
    EXPECT_EQ(interface->role(), QAccessible::CheckBox);
    EXPECT_EQ(interface->text(QAccessible::Name), "Whisper mode");
    EXPECT_FALSE(interface->state().checked);
    // Only the owner changes the value. From here the opposite is false, which the next key press
    // reports.
    toggle->setValue(true);
    EXPECT_TRUE(interface->state().checked);
    QTest::keyClick(toggle, Qt::Key_Return);
    EXPECT_EQ(reported.back(), false);
}

TEST_F(ControlsTest, ASegmentedChoiceMovesWithArrowsAndChoosesWithSpace) {
    enum class Mode { hold, toggle, both };
    std::vector<Mode> chosen;
    auto* choice = place(
        new SegmentedToggle<Mode>({{Mode::hold, "Hold"}, {Mode::toggle, "Toggle"}, {Mode::both, "Both"}},
                                  Mode::toggle, [&](Mode mode) { chosen.push_back(mode); }));
    // The index of the selected mode in the list of options, not the value of the enumeration.
    EXPECT_EQ(choice->selectedIndex(), 1);
    choice->option(0)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(choice->option(0), Qt::Key_Right);
    QTest::keyClick(choice->option(1), Qt::Key_Right);
    EXPECT_TRUE(choice->option(2)->hasFocus());
    // Already at the last option: the focus stays there and does not wrap round to the first.
    QTest::keyClick(choice->option(2), Qt::Key_Right);
    EXPECT_TRUE(choice->option(2)->hasFocus());
    QTest::keyClick(choice->option(2), Qt::Key_Space);
    // Choosing the selected one reports it too.
    QTest::mouseClick(choice->option(1), Qt::LeftButton);
    // The arrows moved only the focus and reported nothing; the two entries come from Space and
    // the click.
    EXPECT_EQ(chosen, (std::vector{Mode::both, Mode::toggle}));
    // Reporting does not select: the choice stays at index 1 until the owner changes it.
    EXPECT_EQ(choice->selectedIndex(), 1);

    EXPECT_EQ(accessible(choice->option(1))->role(), QAccessible::RadioButton);
    EXPECT_TRUE(accessible(choice->option(1))->state().checked);
    EXPECT_FALSE(accessible(choice->option(2))->state().checked);
    EXPECT_EQ(accessible(choice->option(2))->text(QAccessible::Name), "Both");
}

TEST_F(ControlsTest, ADropdownOpensFromTheKeyboardAndReportsTheChoice) {
    std::vector<int> chosen;
    auto* dropdown = place(new Dropdown<int>({{1, "One"}, {2, "Two & more"}, {3, "Three"}}, 2,
                                             [&](int value) { chosen.push_back(value); }));
    dropdown->setAccessibleName("Microphone");
    QAccessibleInterface* interface = accessible(dropdown);
    EXPECT_EQ(interface->role(), QAccessible::ComboBox);
    EXPECT_EQ(interface->text(QAccessible::Name), "Microphone");
    // The value is read out as plain text, with a single ampersand.
    EXPECT_EQ(interface->text(QAccessible::Value), "Two & more");
    EXPECT_FALSE(interface->state().expanded);

    dropdown->setFocus(Qt::TabFocusReason);
    QTest::keyClick(dropdown, Qt::Key_Space);
    // There is a menu only while it is open; otherwise this gives null.
    QMenu* menu = dropdown->menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(interface->state().expanded);
    ASSERT_EQ(menu->actions().size(), 3);
    // The menu starts at the current value, the second item, so one step down reaches the third.
    EXPECT_EQ(menu->activeAction(), menu->actions()[1]);
    EXPECT_TRUE(menu->actions()[1]->isChecked());
    // A menu takes a single ampersand as the mark of a shortcut key, so it is doubled to show as
    // one.
    EXPECT_EQ(menu->actions()[1]->text(), "Two && more");
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    // The menu is gone only after the event loop has run, so the checks below must come after
    // this.
    test::settle();
    EXPECT_EQ(chosen, std::vector{3});
    EXPECT_EQ(dropdown->menu(), nullptr);
    // The page decides the value; until it does, the old one shows.
    EXPECT_EQ(dropdown->currentLabel(), "Two & more");

    // Escape closes the menu without a choice.
    QTest::keyClick(dropdown, Qt::Key_Down);
    ASSERT_NE(dropdown->menu(), nullptr);
    QTest::keyClick(dropdown->menu(), Qt::Key_Escape);
    test::settle();
    EXPECT_EQ(dropdown->menu(), nullptr);
    // Still only the choice made before.
    EXPECT_EQ(chosen.size(), 1u);
}

TEST_F(ControlsTest, ADropdownWhoseValueIsNotAnItemShowsTheFirstWithoutACheck) {
    // The value matches neither item: the label falls back to the first, but no item is checked,
    // so the menu does not claim a choice that was never made.
    auto* dropdown =
        place(new Dropdown<QString>({{"a", "Alpha"}, {"b", "Beta"}}, "zzz", [](const QString&) {}));
    EXPECT_EQ(dropdown->currentLabel(), "Alpha");
    dropdown->openMenu();
    ASSERT_NE(dropdown->menu(), nullptr);
    for (QAction* action : dropdown->menu()->actions())
        EXPECT_FALSE(action->isChecked());
    // A second call while the menu is open closes it.
    dropdown->openMenu();
    test::settle();
    EXPECT_EQ(dropdown->menu(), nullptr);
}

TEST_F(ControlsTest, ADropdownMenuOpensBesideItsAnchorAndASecondClickClosesIt) {
    struct Case {
        int value;
        bool nearTheScreensEnd;
    };
    // The first three have room below and show that the place does not depend on the selected
    // item; the last puts the window near the lower edge of the screen.
    for (const Case& c : {Case{1, false}, Case{2, false}, Case{3, false}, Case{3, true}}) {
        std::vector<int> chosen;
        auto* dropdown = place(new Dropdown<int>({{1, "One"}, {2, "Two"}, {3, "Three"}}, c.value,
                                                 [&](int choice) { chosen.push_back(choice); }));
        const QRect screen = window.screen()->availableGeometry();
        // With 80 pixels left above the bottom, the menu does not fit below its anchor.
        window.move(screen.left(), c.nearTheScreensEnd ? screen.bottom() - 80 : screen.top() + 40);
        test::settle();
        const std::string name = "value " + std::to_string(c.value) + (c.nearTheScreensEnd ? " low" : "");
        // Clicks go through the window, as the pointer's do, so that the open menu sees them first.
        QWindow* handle = window.windowHandle();
        // In the window's own coordinates, as the clicks are sent to the window and not to the
        // dropdown.
        const QPoint centre = dropdown->mapTo(&window, dropdown->rect().center());
        QTest::mouseClick(handle, Qt::LeftButton, {}, centre);
        test::settle();
        QMenu* menu = dropdown->menu();
        ASSERT_NE(menu, nullptr) << name;
        EXPECT_TRUE(menu->isVisible());
        // Moved to screen coordinates, in which the menu's geometry is given.
        const QRect anchor(dropdown->mapToGlobal(QPoint(0, 0)), dropdown->size());
        // QRect::bottom() is the last row inside, so 1 is added to reach the edge, and 4 is the
        // gap. An anchor with top 100 and height 32 has its bottom at 131, so a menu below it
        // starts at 136; a menu above it ends at row 95.
        if (c.nearTheScreensEnd) {
            // No room below: above it, as far apart.
            EXPECT_EQ(menu->geometry().bottom() + 1 + 4, anchor.top()) << name;
        } else {
            EXPECT_EQ(menu->geometry().top(), anchor.bottom() + 1 + 4) << name;
        }
        EXPECT_EQ(menu->geometry().left(), anchor.left()) << name;
        EXPECT_EQ(menu->activeAction(), menu->actions()[c.value - 1]);

        // The same spot again. The click must close the menu without opening it anew, and without
        // counting as a choice.
        QTest::mouseClick(handle, Qt::LeftButton, {}, centre);
        test::settle();
        EXPECT_EQ(dropdown->menu(), nullptr) << name;
        EXPECT_TRUE(chosen.empty()) << name;
        // Removed before the next round, so that each case has the window to itself.
        delete dropdown;
    }
}

TEST_F(ControlsTest, ADisclosureOpensFromItsHeaderAndTellsWhetherItIsExpanded) {
    auto* content = new QWidget;
    // A fixed height gives the open body a size that can be checked exactly.
    content->setFixedHeight(80);
    auto* disclosure = place(new Disclosure("Advanced", content, false));
    const int closed = disclosure->headerButton()->height();
    // While closed, the disclosure is as high as its header alone.
    EXPECT_EQ(disclosure->height(), closed);
    QAbstractButton* header = disclosure->headerButton();
    QAccessibleInterface* interface = accessible(header);
    EXPECT_EQ(interface->role(), QAccessible::Button);
    EXPECT_EQ(interface->text(QAccessible::Name), "Advanced");
    EXPECT_TRUE(interface->state().collapsed);
    EXPECT_FALSE(content->isVisible());

    header->setFocus(Qt::TabFocusReason);
    QTest::keyClick(header, Qt::Key_Space);
    // The state changes at once and is told to assistive technology before the body has finished
    // moving.
    EXPECT_TRUE(disclosure->isOpen());
    EXPECT_TRUE(interface->state().expanded);
    // One frame more than the motion lasts, so that its last step has surely been taken.
    clock.advance(componentMotion + frameInterval);
    EXPECT_TRUE(content->isVisible());
    EXPECT_EQ(disclosure->body()->height(), 80);
    // The layout asks for this height, so it has to include the open body: the header plus 80.
    EXPECT_EQ(disclosure->heightForWidth(disclosure->width()), closed + 80);

    QTest::mouseClick(header, Qt::LeftButton);
    clock.advance(componentMotion + frameInterval);
    EXPECT_FALSE(disclosure->isOpen());
    EXPECT_EQ(disclosure->body()->height(), 0);
    // The content is hidden and not merely squeezed to no height, so the focus cannot reach
    // anything inside it.
    EXPECT_FALSE(content->isVisible());
}

/// What a tooltip shows, which is rich text once it holds a term that looks like markup.
QString shownText(const QString& toolTip) {
    // Reading the text as HTML serves both forms: a plain tooltip comes out unchanged, and a rich
    // one loses its markup.
    return QTextDocumentFragment::fromHtml(toolTip).toPlainText();
}

TEST_F(ControlsTest, AChipRemovesFromTheKeyboardAndNamesItsCloseMark) {
    // Set before the chip is made, as its tooltip is worded in the language of its scope.
    setLocalizationScope(window, {AppLanguage::en});
    int removed = 0;
    auto* chip = place(new TermChip("Claude Code", [&] { ++removed; }));
    QAbstractButton* close = chip->removeButton();
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(shownText(close->toolTip()), "Delete Claude Code");
    // The close mark names the term it deletes, so that several chips can be told apart by ear.
    EXPECT_EQ(accessible(close)->text(QAccessible::Name), "Delete Claude Code");
    close->setFocus(Qt::TabFocusReason);
    QTest::keyClick(close, Qt::Key_Space);
    EXPECT_EQ(removed, 1);

    // The language changes while it shows.
    setLocalizationScope(window, {AppLanguage::de});
    // Sent directly, so the chip has handled it before the next line reads the tooltip.
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(chip, &change);
    EXPECT_EQ(shownText(close->toolTip()), lookupAppLocalizations(AppLanguage::de).deleteItem("Claude Code"));

    // A label too long for its room ends with an ellipsis, and the close mark stays whole.
    chip->setLabel(QString(300, 'x'));
    // Far too narrow for 300 letters, so the label has to give way.
    chip->setMaximumWidth(160);
    test::settle();
    EXPECT_LE(chip->width(), 160);
    // U+2026 is the ellipsis character. The line is asked for at the width the label really has.
    EXPECT_TRUE(chip->label()->linesAt(chip->label()->width()).first().endsWith(QChar(0x2026)));
    // The mark keeps its 18 pixels and stays inside the chip, however long the label.
    EXPECT_EQ(close->width(), 18);
    EXPECT_LE(close->geometry().right(), chip->width());
}

TEST_F(ControlsTest, AFieldInItsFrameTakesFocusAndTypedText) {
    auto* field = new TextField("Add a word");
    auto* frame = place(new FieldFrame(field));
    EXPECT_EQ(frame->height(), 32);
    // The frame passes the focus it is given on to the field inside.
    frame->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(field->hasFocus());
    // Characters that mean something in markup or in menu labels must arrive as typed.
    QTest::keyClicks(field, "Claude & <b>");
    EXPECT_EQ(field->text(), "Claude & <b>");
    EXPECT_EQ(accessible(field)->role(), QAccessible::EditableText);
    EXPECT_EQ(field->palette().color(QPalette::PlaceholderText), lightPalette.textMuted);
    // A field that already exists has to follow a change of palette, not only one made afterwards.
    setPaletteScope(window, darkPalette);
    EXPECT_EQ(field->palette().color(QPalette::Text), darkPalette.text);
}

} // namespace
} // namespace tovrin
