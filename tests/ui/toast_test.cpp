/*
 * Follows a toast through its life on a clock moved by hand: it fades in, rests, fades out, and
 * leaves neither a widget nor a timer behind. It ends early when another toast replaces it, its
 * action is clicked or its window is hidden. The tests start one with `showToast` and read it back
 * with `currentToast`, which is null once the toast has ended, even if its widget is not deleted
 * yet.
 */
#include "app/ui/text.h"
#include "app/ui/toast.h"
#include "tests/ui/ui_fixture.h"

#include <QAbstractButton>

namespace tovrin {
namespace {

using test::UiTest;

class ToastTest : public UiTest {
protected:
    // Placing a widget is what shows the window, and `showToast` does nothing without a shown one.
    ToastTest() { place(new QWidget); }
};

TEST_F(ToastTest, FadesInStaysAndFadesOutByItself) {
    showToast(&window, "Copied");
    Toast* toast = currentToast();
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->life(), 1900ms);
    EXPECT_EQ(toast->opacity(), 0);
    // At rest the toast keeps 24 pixels below it. While fading in it sits lower and rises to this
    // place.
    const int restingTop = window.height() - 24 - toast->height();
    clock.advance(80ms);
    EXPECT_GT(toast->opacity(), 0);
    EXPECT_LT(toast->opacity(), 1);
    EXPECT_GT(toast->y(), restingTop);
    clock.advance(100ms);
    EXPECT_EQ(toast->opacity(), 1);
    EXPECT_EQ(toast->y(), restingTop);
    // This reaches 1780 of 1900 ms, inside the closing fade, so the toast is fainter but still
    // current. The next 200 ms pass its end.
    clock.advance(1600ms);
    EXPECT_LT(toast->opacity(), 1);
    EXPECT_EQ(currentToast(), toast);
    clock.advance(200ms);
    EXPECT_EQ(currentToast(), nullptr);
    test::settle();
    EXPECT_EQ(window.findChild<Toast*>(), nullptr);
    EXPECT_FALSE(clock.untilNextTimer());
}

TEST_F(ToastTest, TheFadeFollowsTheEaseOutAtBothEnds) {
    const Duration life = Toast::lifeOf(false);
    EXPECT_EQ(Toast::visibility(0, life), 0);
    EXPECT_EQ(Toast::visibility(0.5, life), 1);
    EXPECT_EQ(Toast::visibility(1, life), 0);
    // 75 ms is halfway through a fade of 150 ms. The closing fade runs the same curve downwards,
    // not the opening one mirrored, which would give `easeOut(0.5)` here too.
    EXPECT_NEAR(Toast::visibility(75.0 / 1900, life), easeOut(0.5), 1e-9);
    EXPECT_NEAR(Toast::visibility(1 - 75.0 / 1900, life), 1 - easeOut(0.5), 1e-9);
}

TEST_F(ToastTest, ANewToastReplacesTheOneShowingAtOnce) {
    showToast(&window, "First");
    // A `QPointer` turns null when the widget is deleted, so it can tell hidden from gone.
    QPointer<Toast> first = currentToast();
    clock.advance(200ms);
    showToast(&window, "Second");
    EXPECT_FALSE(first->isVisible());
    test::settle();
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(currentToast(), nullptr);
    EXPECT_EQ(currentToast()->message()->text(), "Second");
    EXPECT_EQ(window.findChildren<Toast*>().size(), 1);
}

TEST_F(ToastTest, AnActionDoublesTheStayAndDismissesWhenClicked) {
    int undone = 0;
    showToast(&window, "Removed “Tovrin”", icons::deleteOutline, "Undo", [&] { ++undone; });
    Toast* toast = currentToast();
    // Without its two fades of 150 ms, the stay grows from 1600 to 3200 ms.
    EXPECT_EQ(toast->life(), 3500ms);
    clock.advance(3300ms);
    EXPECT_EQ(toast->opacity(), 1);
    QAbstractButton* action = toast->actionButton();
    ASSERT_NE(action, nullptr);
    QTest::mouseClick(action, Qt::LeftButton);
    EXPECT_EQ(undone, 1);
    EXPECT_EQ(currentToast(), nullptr);
    test::settle();
    EXPECT_EQ(window.findChild<Toast*>(), nullptr);
}

TEST_F(ToastTest, AnActionLabelWithoutACallbackJustDismisses) {
    showToast(&window, "Saved", {}, "OK");
    ASSERT_NE(currentToast()->actionButton(), nullptr);
    currentToast()->actionButton()->click();
    EXPECT_EQ(currentToast(), nullptr);
}

TEST_F(ToastTest, ALongMessageKeepsToTwoLinesAndTheWidthLimit) {
    window.resize(900, 500);
    test::settle();
    // The 200 letters without a space also test a word wider than the toast.
    showToast(&window, QString("word ").repeated(80) + QString(200, 'x'));
    Toast* toast = currentToast();
    clock.advance(200ms);
    EXPECT_EQ(toast->width(), 420);
    const QStringList lines = toast->message()->linesAt(toast->message()->width());
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].endsWith(QChar(0x2026)));
    EXPECT_EQ(toast->x(), (900 - 420) / 2);
}

TEST_F(ToastTest, EndsWhenItsWindowIsHidden) {
    showToast(&window, "Copied");
    ASSERT_NE(currentToast(), nullptr);
    window.hide();
    EXPECT_EQ(currentToast(), nullptr);
    EXPECT_FALSE(clock.untilNextTimer());
}

TEST_F(ToastTest, WithoutAShownWindowNothingHappens) {
    showToast(nullptr, "Nobody sees this");
    EXPECT_EQ(currentToast(), nullptr);
    QWidget hidden;
    showToast(&hidden, "Nor this");
    EXPECT_EQ(currentToast(), nullptr);
    EXPECT_FALSE(clock.untilNextTimer());
}

} // namespace
} // namespace tovrin
