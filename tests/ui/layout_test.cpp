/*
 * Checks where settings rows, sections, pages, notices and entrances put their parts, and how they
 * fade, clip and change colour. Each test builds a component, mostly places it in the fixture's
 * window, lets the layout settle and compares positions, opacities or grabbed pixels. Fades and
 * entrances run on the fixture's clock, which a test advances by hand, so moments in the middle of
 * an animation can be checked exactly. Edges are computed from QRect, whose right() and bottom()
 * name the last pixel inside; that explains the many corrections by 1.
 */
#include "app/ui/dropdown.h"
#include "app/ui/notice.h"
#include "app/ui/page_scaffold.h"
#include "app/ui/segmented_toggle.h"
#include "app/ui/setting_row.h"
#include "app/ui/settings_section.h"
#include "app/ui/staggered_entrance.h"
#include "app/ui/widget_opacity.h"
#include "tests/ui/ui_fixture.h"

namespace tovrin {
namespace {

using test::UiTest;

class LayoutTest : public UiTest {};

TEST_F(LayoutTest, ANarrowRowMovesOnlyASegmentedToggleUnderItsTitle) {
    auto* toggle = new SegmentedToggle<bool>({{true, "On"}, {false, "Off"}}, true, [](bool) {});
    auto* below = new QWidget;
    below->setFixedHeight(10);
    auto* row = place(new SettingRow({.title = "Appearance", .trailing = toggle, .below = below}));
    auto* dropdownRow =
        place(new SettingRow("Microphone", {}, new Dropdown<int>({{1, "Default"}}, 1, [](int) {})));

    // One pixel less than the 440 at which the toggle fits beside its title again, so the two
    // halves of this test pin the limit from both sides.
    window.setFixedWidth(439);
    row->setFixedWidth(439);
    dropdownRow->setFixedWidth(439);
    test::settle();
    EXPECT_TRUE(row->trailingMoved());
    EXPECT_FALSE(dropdownRow->trailingMoved());
    // First the toggle 12 px under the title line, left-aligned, then the below view 12 px further down.
    EXPECT_EQ(toggle->x(), 20);
    // bottom() is the last row of the title line. If that is 33, the first free row is 34 and the
    // toggle belongs at 46.
    EXPECT_EQ(toggle->y(), row->titleText()->geometry().bottom() + 1 + 12);
    EXPECT_EQ(below->y(), toggle->geometry().bottom() + 1 + 12);

    // The window is now wider than the row, so only the row's own width of 440 can decide.
    window.setFixedWidth(500);
    row->setFixedWidth(440);
    test::settle();
    EXPECT_FALSE(row->trailingMoved());
    // The 20 px margin ends the toggle at column 419, counted from 0 and included.
    EXPECT_EQ(toggle->geometry().right(), 440 - 20 - 1);
    EXPECT_EQ(below->y(), toggle->geometry().bottom() + 1 + 12);
}

TEST_F(LayoutTest, ASectionWithoutATitleShowsOnlyItsCard) {
    auto* trailing = new SecondaryButton("Change", [] {});
    auto* untitled =
        place(new SettingsSection({.subtitle = "Hidden", .trailing = trailing}, {new SettingRow("A")}));
    EXPECT_FALSE(untitled->header()->isVisible());
    EXPECT_FALSE(trailing->isVisible());
    // The hidden header leaves no gap behind: the card starts at the very top.
    EXPECT_EQ(untitled->card()->y(), 0);
    untitled->setTitle("Speech");
    test::settle();
    EXPECT_TRUE(trailing->isVisible());
    // Only a lower bound, as the header's height depends on the font.
    EXPECT_GT(untitled->card()->y(), 12);
}

TEST_F(LayoutTest, ADisabledSectionFadesItsCardAndIgnoresInput) {
    int clicks = 0;
    auto* button = new PrimaryButton("Go", [&] { ++clicks; });
    auto* section = place(new SettingsSection("Polish", {new SettingRow("Polish text", {}, button)}));
    section->setRowsEnabled(false);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(section->header()->isEnabled());
    // Falls inside the fade, so the opacity must lie strictly between its two ends. The next step
    // brings the total to 175 ms, when the fade has to be over.
    clock.advance(75ms);
    const double halfway = widgetOpacity(*section->card());
    EXPECT_LT(halfway, 1);
    EXPECT_GT(halfway, disabledOpacity);
    clock.advance(100ms);
    EXPECT_DOUBLE_EQ(widgetOpacity(*section->card()), disabledOpacity);
    EXPECT_DOUBLE_EQ(widgetOpacity(*section->header()), 1);
    // The click still reaches the window, but a disabled button must not run its callback. The
    // same click after enabling counts once, which shows that it does hit the button.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 0);
    // Its rows are not dimmed twice.
    EXPECT_DOUBLE_EQ(widgetOpacity(*section->findChild<SettingRow*>()), 1);

    section->setRowsEnabled(true);
    clock.advance(200ms);
    EXPECT_DOUBLE_EQ(widgetOpacity(*section->card()), 1);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

TEST_F(LayoutTest, AppearanceChangesWhileShown) {
    auto* section = place(new SettingsSection("Dictation", {new SettingRow("Whisper mode")}));
    // Grabs the card anew on each call, so every check sees the palette set just before it. The
    // pixel in the middle has to be free of text for this to work.
    const auto middle = [&] {
        const QImage image = section->card()->grab().toImage();
        return image.pixelColor(image.width() / 2, image.height() / 2);
    };
    EXPECT_EQ(middle(), lightPalette.card);
    setPaletteScope(window, darkPalette);
    EXPECT_EQ(middle(), darkPalette.card);
    // A palette halfway between the two, as in an animated change, must reach the card as well.
    setPaletteScope(window, lightPalette.lerp(darkPalette, 0.5));
    EXPECT_EQ(middle(), mixColours(lightPalette.card, darkPalette.card, 0.5));
}

TEST_F(LayoutTest, ACardClipsWhatReachesItsCorners) {
    // A plain block that fills itself with red up to its edges, so whatever is not red at the
    // card's corners was clipped.
    auto* block = new QWidget;
    block->setFixedHeight(60);
    block->setAutoFillBackground(true);
    QPalette red = block->palette();
    red.setColor(QPalette::Window, Qt::red);
    block->setPalette(red);
    auto* section = place(new SettingsSection({block}));
    const QImage card = section->card()->grab().toImage();
    EXPECT_EQ(card.pixelColor(card.width() / 2, card.height() / 2), QColor(Qt::red));
    // One pixel in from the corner lies outside the rounding, so the page's background shows
    // there.
    EXPECT_EQ(card.pixelColor(1, 1), lightPalette.background);
    EXPECT_EQ(card.pixelColor(card.width() - 2, card.height() - 2), lightPalette.background);
}

TEST_F(LayoutTest, ADisabledRowDimsAtOnce) {
    auto* row = place(new SettingRow({.title = "Whisper mode", .enabled = false}));
    // The clock has not been advanced, so a row that faded like a section would fail here.
    EXPECT_DOUBLE_EQ(widgetOpacity(*row), disabledOpacity);
    row->setEnabled(true);
    EXPECT_DOUBLE_EQ(widgetOpacity(*row), 1);
}

TEST_F(LayoutTest, APageSpacesItsPartsAndDropsWhatIsHidden) {
    auto* banner = new Notice("Permission needed", BannerTone::warning);
    auto* first = new QWidget;
    first->setFixedHeight(50);
    auto* second = new QWidget;
    second->setFixedHeight(50);
    auto* page = place(new PageScaffold(
        {.title = "Dictation", .subtitle = "Hold and speak", .banner = banner}, {first, second}));
    window.resize(800, 600);
    test::settle();
    EXPECT_EQ(page->titleText()->mapTo(page->widget(), QPoint()).x(), 24);
    // The content stops growing at 640, although 800 less two margins of 24 would leave 752.
    EXPECT_EQ(first->width(), 640);
    EXPECT_EQ(first->y() - banner->geometry().bottom() - 1, 24);
    EXPECT_EQ(second->y() - first->geometry().bottom() - 1, 24);
    // After the last child only the page's margin.
    QWidget* body = page->widget();
    // The second child is 50 high, so its point (0, 50) is the first row under it. What remains of
    // the page's height must be the margin alone, without another gap.
    EXPECT_EQ(body->heightForWidth(body->width()) - second->mapTo(body, QPoint(0, 50)).y(), 24);

    const int bannerTop = banner->y();
    banner->hide();
    test::settle();
    // The first child moves up to exactly where the banner began, so the gap after the banner goes
    // with it.
    EXPECT_EQ(first->y(), bannerTop);

    window.resize(400, 600);
    test::settle();
    // Below the width limit the child takes what the two margins of 24 leave.
    EXPECT_EQ(first->width(), page->viewport()->width() - 48);
}

TEST_F(LayoutTest, ANoticeTakesItsTonesColourAndIcon) {
    EXPECT_EQ(toneColour(BannerTone::info), ColourRole::accent);
    EXPECT_EQ(toneColour(BannerTone::error), ColourRole::danger);
    EXPECT_EQ(toneIcon(BannerTone::success), icons::checkCircleOutline);
    auto* notice = place(new Notice("Saved", BannerTone::info));
    EXPECT_GE(notice->height(), 48);
    EXPECT_EQ(notice->accessibleName(), "Saved");
}

TEST_F(LayoutTest, EntrancesStartLaterForEachIndexUpToSix) {
    // Each index adds 24 ms up to 6 × 24 = 144, and later ones wait no longer. Negative indexes
    // count as 0.
    const std::pair<int, Duration> cases[] = {{-3, 0ms},  {0, 0ms},   {1, 24ms},
                                              {6, 144ms}, {7, 144ms}, {40, 144ms}};
    for (const auto& [index, delay] : cases)
        EXPECT_EQ(StaggeredEntrance::delayOf(index), delay) << index;
    // Nothing shows until the delay has passed; then it follows the ease-out curve.
    EXPECT_EQ(StaggeredEntrance::visibleProgress(0.4, 6), 0);
    // Progress covers the delay and the showing together. With the 150 ms that the step below
    // allows for the showing, the delay ends at 144 / 294, about 0.49, which lies between 0.4 and
    // 0.6.
    EXPECT_GT(StaggeredEntrance::visibleProgress(0.6, 6), 0);
    EXPECT_EQ(StaggeredEntrance::visibleProgress(1, 6), 1);

    auto* child = new QWidget;
    child->setFixedHeight(20);
    auto* entrance = place(new StaggeredEntrance(child, 2));
    EXPECT_EQ(entrance->progress(), 0);
    // Exactly the delay of index 2. The child still stands 4 px below its final place.
    clock.advance(48ms);
    EXPECT_EQ(entrance->progress(), 0);
    EXPECT_EQ(child->y(), 4);
    // Frames come at intervals, so one more is allowed for the tick that finishes the entrance.
    clock.advance(150ms + frameInterval);
    EXPECT_EQ(entrance->progress(), 1);
    EXPECT_EQ(child->y(), 0);
    EXPECT_DOUBLE_EQ(widgetOpacity(*entrance), 1);
}

TEST_F(LayoutTest, AnEntranceKeepsItsChildsLeastHeight) {
    // A one-line notice asks for less height than it allows itself.
    auto* notice = new Notice("Saved", BannerTone::success);
    // Makes sure that the two heights differ; were they equal, the checks below would prove
    // nothing.
    ASSERT_LT(notice->heightForWidth(400), notice->minimumHeight());
    auto* entrance = new StaggeredEntrance(notice, 0);
    EXPECT_EQ(entrance->heightForWidth(400), notice->minimumHeight());
    EXPECT_GE(entrance->sizeHint().height(), notice->minimumHeight());
    EXPECT_GE(entrance->minimumSizeHint().height(), notice->minimumHeight());
    // Not placed in the window, so the test has to delete it.
    delete entrance;
}

TEST_F(LayoutTest, WithReducedMotionEntrancesShowAtOnce) {
    setReducedMotion(true);
    auto* entrance = place(new StaggeredEntrance(new QWidget, 3));
    // Motion is wanted again before the checks, so the entrance must have finished when it was
    // created or placed, and it must not start over.
    setReducedMotion(false);
    EXPECT_EQ(entrance->progress(), 1);
    EXPECT_DOUBLE_EQ(widgetOpacity(*entrance), 1);
    EXPECT_FALSE(clock.untilNextTimer());
}

} // namespace
} // namespace tovrin
