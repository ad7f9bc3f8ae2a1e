#include "app/ui/buttons.h"
#include "app/ui/dropdown.h"
#include "app/ui/focus_ring.h"
#include "app/ui/notice.h"
#include "app/ui/page_scaffold.h"
#include "app/ui/setting_row.h"
#include "app/ui/settings_section.h"
#include "app/ui/toggle_switch.h"
#include "tests/ui/ui_fixture.h"

namespace tovrin {
namespace {

using test::UiTest;

class FocusRingTest : public UiTest {
protected:
    static bool ring(QWidget* control) { return control->findChild<FocusRing*>()->showing(); }

    /// The ring's rectangle in the window, or an empty one when none is drawn.
    QRect ringArea() const {
        for (const QWidget* view : window.findChildren<QWidget*>("focusRing")) {
            if (view->isVisible())
                return QRect(view->mapTo(&window, QPoint(0, 0)), view->size());
        }
        return {};
    }

    /// Where the ring stands around a control: 3 px outside it on every side.
    QRect around(QWidget* control) const {
        return QRect(control->mapTo(&window, QPoint(0, 0)), control->size()).adjusted(-3, -3, 3, 3);
    }
};

TEST_F(FocusRingTest, FocusThatMovesOnFromAClickedControlShowsNoRing) {
    QPointer<SecondaryButton> gone;
    auto* first = place(new SecondaryButton("First", [] {}));
    gone = place(new SecondaryButton("Delete", [&] { gone->hide(); }));
    auto* next = place(new SecondaryButton("Next", [] {}));

    // A click hides the button it was on; Qt moves the focus on, giving Tab as its reason.
    QTest::mouseClick(gone, Qt::LeftButton);
    ASSERT_TRUE(next->hasFocus());
    EXPECT_FALSE(ring(next));
    EXPECT_TRUE(ringArea().isEmpty());

    // With the keyboard the same move shows the ring, and it stands where the focus went.
    QTest::keyClick(next, Qt::Key_Backtab);
    ASSERT_TRUE(first->hasFocus());
    EXPECT_TRUE(ring(first));
    EXPECT_EQ(ringArea(), around(first));
    gone->show();
    QTest::keyClick(first, Qt::Key_Tab);
    ASSERT_TRUE(gone->hasFocus());
    QTest::keyClick(gone, Qt::Key_Space);
    ASSERT_TRUE(next->hasFocus());
    EXPECT_TRUE(ring(next));
    EXPECT_EQ(ringArea(), around(next));

    // After the keyboard, a click that takes its control away leaves the ring off as well.
    gone->show();
    QTest::mouseClick(gone, Qt::LeftButton);
    ASSERT_TRUE(next->hasFocus());
    EXPECT_FALSE(ring(next));
    EXPECT_TRUE(ringArea().isEmpty());

    // A lone modifier, such as the key held to dictate, is no move of the keyboard's.
    QTest::mouseClick(first, Qt::LeftButton);
    QTest::keyClick(first, Qt::Key_Alt);
    next->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(ring(next));
    QTest::keyClick(next, Qt::Key_Backtab);
    EXPECT_TRUE(ring(first));
}

TEST_F(FocusRingTest, TheRingFollowsItsControlWhenANoticePushesThePageDown) {
    auto* toggle = new ToggleSwitch(false, [](bool) {});
    auto* button = new SecondaryButton("Change", [] {});
    auto* dropdown = new Dropdown<int>(
        {{1, "English"}, {2, "Korean"}}, 1, [](int) {}, 132);
    auto* notice = new Notice("The microphone is not available.", BannerTone::error);
    notice->hide();
    auto* page = new PageScaffold(
        {.title = "Dictation", .banner = notice},
        {new SettingsSection(
            "Speech", {new SettingRow("First", {}, toggle), new SettingRow("Second", {}, button),
                       new SettingRow("Language", "Speak as you like, even mixing languages", dropdown)})});
    page->setFixedHeight(380);
    place(page);
    for (QWidget* control : std::initializer_list<QWidget*>{toggle, button, dropdown}) {
        notice->hide();
        test::settle();
        QTest::keyClick(&window, Qt::Key_Tab);
        control->setFocus(Qt::TabFocusReason);
        test::settle();
        ASSERT_TRUE(ring(control));
        const QRect before = ringArea();
        EXPECT_EQ(before, around(control));

        notice->show();
        test::settle();
        ASSERT_GT(around(control).top(), before.top());
        EXPECT_EQ(ringArea(), around(control)) << control->metaObject()->className();

        // The focus comes as the notice shows, before the page is laid out again.
        notice->hide();
        control->clearFocus();
        test::settle();
        notice->show();
        QTest::keyClick(&window, Qt::Key_Tab);
        control->setFocus(Qt::TabFocusReason);
        test::settle();
        EXPECT_EQ(ringArea(), around(control)) << control->metaObject()->className();
    }
}

} // namespace
} // namespace tovrin
