/*
 * Checks the animated drawings of the onboarding: the keyboard that points out the hold key, and
 * the phone guide. Their frames are computed from a time in seconds, so most checks ask for a
 * chosen instant instead of waiting. The painter is judged by the pixels it leaves on an image.
 * The KeyLocator widget adds the state around the frames: whether the loop runs, the key that is
 * down and the sound level.
 */
#include "app/l10n/localizations.h"
#include "app/onboarding/key_locator.h"
#include "app/onboarding/keyboard_guide.h"
#include "app/ui/motion.h"
#include "tests/support/support.h"

#include <QImage>
#include <QPainter>

namespace tovrin::test {
namespace {

const AppLocalizations& english() {
    return lookupAppLocalizations(Locale{"en"});
}

TEST(KeyLocator, NamesEachHoldKeyAndWhereItSits) {
    const std::vector<std::pair<int, QString>> cases{
        {61, "Right Option — right of the space bar, next to Command"},
        {58, "Left Option — left of the space bar, next to Command"},
        {62, "Right Control (⌃)"},
        {54, "Right Command — just right of the space bar"},
        {60, "Right Shift — far right of the second row from the bottom"},
        {63, "fn — bottom-left corner"},
    };
    for (const auto& [code, caption] : cases)
        EXPECT_EQ(keyLocatorCaption(hotkeyChoiceFor(code), english()), caption) << code;
    // Rows of equal width keep both edges of the drawing straight. The widths may be fractions,
    // hence the comparison that allows for rounding.
    for (const DiagramRow& row : macKeyboardRows()) {
        double width = 0;
        for (const DiagramKey& key : row)
            width += key.width;
        EXPECT_DOUBLE_EQ(width, 15);
    }
}

TEST(KeyLocator, TheLoopZoomsPressesRipplesAndDropsInTurn) {
    // The three instants fall into successive phases: at 2.0 s the key is held and ripples, at 3.6
    // s it is up and the bubble is on its way, at 4.4 s the view is zooming back out.
    const KeyPressFrame held = keyPressDemoFrame(2.0);
    EXPECT_DOUBLE_EQ(held.zoom, 1);
    EXPECT_DOUBLE_EQ(held.press, 1);
    EXPECT_GT(held.ripplePhase, 0);
    EXPECT_EQ(held.drop, 0);
    const KeyPressFrame dropping = keyPressDemoFrame(3.6);
    EXPECT_DOUBLE_EQ(dropping.press, 0);
    EXPECT_EQ(dropping.ripplePhase, 0);
    EXPECT_GT(dropping.drop, 0);
    EXPECT_LT(dropping.drop, 1);
    const KeyPressFrame leaving = keyPressDemoFrame(4.4);
    EXPECT_GT(leaving.zoom, 0);
    EXPECT_LT(leaving.zoom, 1);
    EXPECT_EQ(leaving.drop, 0);

    // Even with the level at its full 1.0, reduced motion leaves one field at 1 and the others at
    // 0, so nothing ripples or zooms.
    EXPECT_EQ(keyLocatorFrame(2.0, true, true, 1.0), (KeyPressFrame{0, 1, 0, 0, 0}))
        << "still under reduced motion";
    // The ripple never vanishes for want of a level: none gives 0.25, and a full one gives 1.
    EXPECT_DOUBLE_EQ(keyLocatorFrame(2.0, false, true, std::nullopt).rippleSize, 0.25);
    EXPECT_DOUBLE_EQ(keyLocatorFrame(2.0, false, true, 1.0).rippleSize, 1);
    EXPECT_EQ(keyLocatorFrame(2.0, false, true, 1.0).zoom, 1);
}

/// Whether the picture has a pixel of the accent colour.
bool showsAccent(int holdKeyCode, KeyPressFrame frame, QSize size = {480, 76}) {
    QImage image(size, QImage::Format_ARGB32);
    // A clear background means that any accent pixel comes from the painter. The match is exact,
    // so an edge pixel blended with its surroundings doesn't count.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    KeyboardIllustrationPainter(holdKeyCode, frame, lightPalette, QFont()).paint(painter, image.size());
    painter.end();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == lightPalette.accent)
                return true;
        }
    }
    return false;
}

TEST(KeyLocator, OnlyAKeyOnTheDrawingIsPickedOut) {
    const KeyPressFrame pressed{0, 1, 0, 0, 0};
    EXPECT_TRUE(showsAccent(61, pressed));
    EXPECT_FALSE(showsAccent(62, pressed)) << "the drawn keyboard has no right Control";
    EXPECT_FALSE(showsAccent(62, keyPressDemoFrame(3.6))) << "nor its bubble";
    // The height decides here: 36 / 6.15 is about 5.85 pixels a unit, and a row of 15 units then
    // takes some 88 of the 480 pixels.
    EXPECT_DOUBLE_EQ(KeyboardIllustrationPainter::unitFor({480, 56}), (56 - 20) / 6.15);
}

TEST(KeyLocator, DrawsTheSameWhereverThePainterStands) {
    // As when the picture is part of a larger one: the bubble must stay with the keyboard.
    const KeyPressFrame dropping = keyPressDemoFrame(3.6);
    QImage alone(480, 76, QImage::Format_ARGB32);
    alone.fill(Qt::transparent);
    QPainter painter(&alone);
    KeyboardIllustrationPainter(61, dropping, lightPalette, QFont()).paint(painter, alone.size());
    painter.end();
    QImage within(480, 176, QImage::Format_ARGB32);
    within.fill(Qt::transparent);
    painter.begin(&within);
    // The painter has to add its own moves to this one. A transform set from scratch would put
    // parts of the drawing back at the top of the image, outside the strip compared below.
    painter.translate(0, 100);
    KeyboardIllustrationPainter(61, dropping, lightPalette, QFont()).paint(painter, alone.size());
    painter.end();
    EXPECT_EQ(within.copy(0, 100, 480, 76), alone);
}

TEST(KeyLocator, RunsItsLoopOnlyWhileShownAndMotionIsWanted) {
    // The locator is given both notifiers from outside, so they are declared first and outlive it.
    ValueNotifier<bool> down(false);
    ValueNotifier<double> level(0);
    KeyLocator locator(hotkeyChoiceFor(61), down, &level, 76);
    EXPECT_FALSE(locator.isPulsing());
    locator.show();
    EXPECT_TRUE(locator.isPulsing());
    // Minimized, it still counts as visible, but it gets a spontaneous hide event.
    QHideEvent minimized;
    // The event is delivered before sendEvent returns, and the widget itself is not hidden. The
    // loop must therefore stop on the event and not on a check of visibility.
    QApplication::sendEvent(&locator, &minimized);
    EXPECT_FALSE(locator.isPulsing());
    QShowEvent restored;
    QApplication::sendEvent(&locator, &restored);
    EXPECT_TRUE(locator.isPulsing());
    // The setting is global: it reaches a locator that is already running, and it has to be turned
    // off again for the tests that follow.
    setReducedMotion(true);
    EXPECT_FALSE(locator.isPulsing());
    EXPECT_EQ(locator.currentFrame(), (KeyPressFrame{0, 1, 0, 0, 0}));
    setReducedMotion(false);
    EXPECT_TRUE(locator.isPulsing());
    locator.setLoopTime(1.0);
    down.set(true);
    level.set(0.5);
    // A real key press takes over from the loop, and the ripple follows the level: 0.25 + 0.75 *
    // 0.5 = 0.625.
    EXPECT_DOUBLE_EQ(locator.currentFrame().rippleSize, 0.25 + 0.75 * 0.5);
    locator.hide();
    EXPECT_FALSE(locator.isPulsing());
}

TEST(PhoneGuide, EachStillShowsItsStep) {
    const KbGuideFrame first = KbGuideScript::frameAt(1.15);
    EXPECT_EQ(first.screenTransition, 0);
    EXPECT_TRUE(first.keyboardsRowHighlighted);
    EXPECT_EQ(first.stepIndex, 0);
    const KbGuideFrame last = KbGuideScript::frameAt(7.0);
    EXPECT_EQ(last.screenTransition, 1);
    EXPECT_EQ(last.firstToggle, 1);
    EXPECT_EQ(last.secondToggle, 1);
    EXPECT_EQ(last.alertOpacity, 0);
    EXPECT_EQ(last.stepIndex, 4);
    EXPECT_EQ(last.checkProgress, 1);
    EXPECT_EQ(KbGuideScript::frameAt(3.9).stepIndex, 2);
    EXPECT_GT(KbGuideScript::frameAt(4.5).alertOpacity, 0.99);
    // 10.15 s wraps round to 1.15 s, the instant of the first still above. Just before the wrap,
    // at 8.9 s, the picture has nearly faded out, which covers the jump.
    EXPECT_EQ(KbGuideScript::frameAt(9.0 + 1.15).stepIndex, 0) << "it loops every 9 s";
    EXPECT_LT(KbGuideScript::frameAt(8.9).fade, 0.1);

    std::vector<int> steps;
    // Samples at 0.1, 2.5, 4.9, 7.3 and 9.7 s; the extra 0.1 keeps them off the moment of change,
    // where rounding in t could tip them over. The last lies beyond the 9 s loop and still gives
    // the final step, so shownTime must choose the still before frameAt wraps the time.
    for (double t = 0; t < 12; t += 2.4)
        steps.push_back(KbGuideScript::frameAt(KbGuideScript::shownTime(t + 0.1, true)).stepIndex);
    EXPECT_EQ(steps, (std::vector{0, 1, 2, 3, 4})) << "reduced motion shows the five stills in turn";
    EXPECT_EQ(KbGuideScript::shownTime(3.3, false), 3.3);
}

TEST(PhoneGuide, SpeaksThePhonesWordsAndTheInterfacesCaptions) {
    EXPECT_EQ(KbGuideStrings::of("xx").keyboards, "Keyboards");
    EXPECT_EQ(KbGuideStrings::of("ko").keyboards, "키보드");
    EXPECT_EQ(KbGuideScript::shortName("ko"), "토브린");
    EXPECT_EQ(KbGuideScript::shortName("ja"), "Tovrin");
    const KbGuideScript ios(KbGuidePlatform::ios);
    EXPECT_EQ(ios.captions(english(), "en"),
              (QStringList{"Tap “Keyboards”", "Turn on “Tovrin”", "Turn on “Allow Full Access”",
                           "Tap “Allow”", "All set · come back to Tovrin"}));
    // The captions follow the interface; the phone's words its own table, English where it has none.
    EXPECT_EQ(ios.captions(english(), "xx").first(), "Tap “Keyboards”");
    // Android's guide has one caption fewer than the five of iOS.
    EXPECT_EQ(KbGuideScript(KbGuidePlatform::android).captions(english(), "en").size(), 4);
    EXPECT_EQ(ios.breadcrumb(KbGuideScript::frameAt(0), "en"), "Settings › Apps › Tovrin");
    EXPECT_EQ(ios.breadcrumb(KbGuideScript::frameAt(3), "en"), "Settings › … › Tovrin › Keyboards");
    // Going through the enum brings a newly added language under the check by itself. A
    // translation that loses its "%@" would leave nowhere to put the name in.
    for (const AppLanguage language : enumValues<AppLanguage>()) {
        const KbGuideStrings& strings = KbGuideStrings::of(nameOf(language));
        EXPECT_TRUE(strings.fullAccessQuestion.contains("%@")) << nameOf(language).toStdString();
        EXPECT_FALSE(strings.androidChooseInputMethod.isEmpty());
    }
}

} // namespace
} // namespace tovrin::test
