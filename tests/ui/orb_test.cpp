/*
 * Checks the voice orb from its motion model through its painting to the widget, and the two
 * turning rings beside it. The plain tests step the motion themselves or paint into an image, so
 * they need no window. The widget tests use the fixture's clock and window, and ask that frames
 * are timed only while a widget is on screen and motion is wanted.
 */
#include "app/ui/orb_painting.h"
#include "app/ui/progress_bar.h"
#include "app/ui/shell_frame.h"
#include "app/ui/voice_orb.h"
#include "tests/ui/ui_fixture.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <limits>

namespace tovrin {
namespace {

using test::UiTest;

TEST(OrbMotionTest, CleansLevels) {
    // Levels too low to count become 0, with 0.03 still kept, and those above 1 are cut to 1.
    // Infinity gives 0 and not 1, since it is no real level.
    const std::pair<double, double> cases[] = {{0.02, 0},
                                               {-0.5, 0},
                                               {std::numeric_limits<double>::infinity(), 0},
                                               {std::numeric_limits<double>::quiet_NaN(), 0},
                                               {0.03, 0.03},
                                               {0.5, 0.5},
                                               {1.7, 1}};
    for (const auto& [level, cleaned] : cases)
        EXPECT_EQ(cleanLevel(level), cleaned) << level;
}

TEST(OrbMotionTest, APhaseChangeGlidesLinearlyInAQuarterSecond) {
    OrbMotion motion(OrbState::idle);
    motion.setState(OrbState::listening);
    for (int step = 1; step <= 5; ++step) {
        // A step of 0.05 s is a fifth of the quarter second, so the weights move by 0.2 each time
        // and add up to 1 throughout.
        motion.step(0.05);
        EXPECT_NEAR(motion.weight(OrbPhase::listen), step * 0.2, 1e-9);
        EXPECT_NEAR(motion.weight(OrbPhase::rest), 1 - step * 0.2, 1e-9);
    }
    // A step past the end must leave exactly 1 and 0, which is why no tolerance is given here.
    motion.step(0.05);
    EXPECT_EQ(motion.weight(OrbPhase::listen), 1);
    EXPECT_EQ(motion.weight(OrbPhase::rest), 0);
    EXPECT_EQ(phaseOf(OrbState::connecting), OrbPhase::connect);
}

TEST(OrbMotionTest, TheBandsFollowTheVoiceOnlyWhileListening) {
    OrbMotion silent(OrbState::listening);
    OrbMotion loud(OrbState::listening);
    loud.setLevel(cleanLevel(0.8));
    // Half a second of frames, enough for the smoothed values to come close to the level.
    for (int frame = 0; frame < 30; ++frame) {
        silent.step(1.0 / 60);
        loud.step(1.0 / 60);
    }
    EXPECT_EQ(silent.band(1), 0);
    EXPECT_GT(loud.band(1), 0.3);
    EXPECT_NEAR(loud.levelA(), 0.8, 0.05);

    // At rest the ring breathes: a 3.6 s period of ±8 %.
    OrbMotion rest(OrbState::idle);
    // A quarter of the 3.6 s period, where the breathing reaches its peak of 1 + 0.08.
    rest.step(0.9);
    EXPECT_NEAR(rest.breathing(), 1.08, 1e-9);
    EXPECT_EQ(rest.band(0), 0);
}

TEST(OrbMotionTest, SpringsTakeSubStepsWhateverTheFrame) {
    OrbSpring coarse(420);
    OrbSpring fine(420);
    // One call over 0.1 s must end where twelve calls of 1/120 s do, so a slow frame cannot make
    // the spring behave differently.
    coarse.step(1, 0.1);
    for (int step = 0; step < 12; ++step)
        fine.step(1, 0.1 / 12);
    EXPECT_NEAR(coarse.x, fine.x, 1e-9);
    EXPECT_GT(coarse.x, 0.5);
    // The spring approaches its target without overshooting it.
    EXPECT_LE(coarse.x, 1);
}

TEST(OrbPaintingTest, SizesChooseHarmonicsRingsAndStrokes) {
    const OrbParams small = orbParamsForSize(24);
    EXPECT_EQ(small.harmonics, 2);
    EXPECT_EQ(small.rings, 1);
    EXPECT_EQ(small.segments, 64);
    EXPECT_NEAR(small.stroke, 2.28, 1e-9);
    EXPECT_EQ(orbParamsForSize(48).segments, 96);
    // The sizes 96 and 104 lie on either side of the step from two rings to three.
    EXPECT_EQ(orbParamsForSize(96).rings, 2);
    const OrbParams large = orbParamsForSize(104);
    EXPECT_EQ(large.harmonics, 6);
    EXPECT_EQ(large.rings, 3);
    EXPECT_EQ(large.segments, 220);
    EXPECT_NEAR(large.stroke, 0.009 * 104 + 1.4, 1e-9);
}

TEST(OrbPaintingTest, RingPointsStayInsideTheBox) {
    OrbWaveState wave;
    // Strong amplitudes and a bump push the points far enough out to put the limits to the test.
    wave.amplitudes = {0.5, 0.5, 0.5, 0.5, 0.5, 0.5};
    wave.bump = 0.2;
    const OrbParams params = orbParamsForSize(104);
    // The largest factor that keeps the stroke inside the box, in units of the base radius 0.3 ×
    // 104 = 31.2. The stroke is 2.336, so this is 49.664 / 31.2, about 1.59.
    const double upper = (52 - params.stroke) / (0.3 * 104);
    for (int ring = 0; ring < 3; ++ring) {
        for (int l = 0; l < 220; ++l) {
            const double factor = orbPointFactor(wave, params, ring, 2 * M_PI * l / 220, upper);
            EXPECT_GE(factor, 0.5);
            EXPECT_LE(factor, upper);
        }
    }
    // Connecting flattens the rings to their base circles.
    wave.connect = 1;
    wave.bump = 0;
    // The ring with index 1 has a base circle slightly smaller than the radius, so its factor is
    // 0.965 at any angle.
    EXPECT_DOUBLE_EQ(orbPointFactor(wave, params, 1, 1.0, upper), 0.965);
}

TEST(OrbPaintingTest, TheAlphaRampIsMadeOncePerColour) {
    OrbGeometry geometry;
    const QColor accent(0x4F, 0x5B, 0xD5, 200);
    // The ramp scales the colour's own alpha: 200 at full strength, 100 at half, and a strength
    // below 0 counts as 0.
    EXPECT_EQ(geometry.alphaRamp(accent, 1).alpha(), 200);
    EXPECT_EQ(geometry.alphaRamp(accent, 0.5).alpha(), 100);
    EXPECT_EQ(geometry.alphaRamp(accent, -1).alpha(), 0);
    // Three lookups of one colour have built a single ramp; another colour then builds the second.
    EXPECT_EQ(geometry.rampBuilds(), 1);
    EXPECT_EQ(geometry.alphaRamp(QColor(Qt::red), 1), QColor(Qt::red));
    EXPECT_EQ(geometry.rampBuilds(), 2);
}

TEST(OrbPaintingTest, TheRingIsDrawnInTheMiddleOfItsBoxAndTheGlowOnlyBehindLargeOrbs) {
    QImage image(104, 104, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    OrbGeometry geometry;
    {
        // The inner block ends the painter before the image's pixels are read.
        QPainter painter(&image);
        paintOrbRings(painter, QRectF(0, 0, 104, 104), OrbWaveState{}, Qt::black, orbParamsForSize(104),
                      geometry);
    }
    // The ring passes 0.3 of the box from the centre, and the centre and corners stay empty.
    EXPECT_GT(qAlpha(image.pixel(52 + 31, 52)), 128);
    EXPECT_EQ(qAlpha(image.pixel(52, 52)), 0);
    EXPECT_EQ(qAlpha(image.pixel(2, 2)), 0);

    QImage glow(120, 120, QImage::Format_ARGB32_Premultiplied);
    for (const auto& [size, shows] : {std::pair{96, false}, std::pair{104, true}}) {
        glow.fill(Qt::transparent);
        QPainter painter(&glow);
        // Centres the box on (60, 60) for either size, so the same pixel tells whether a glow was
        // drawn.
        paintOrbOverlay(painter, QRectF(60 - size / 2.0, 60 - size / 2.0, size, size), Qt::black, Qt::blue);
        painter.end();
        EXPECT_EQ(qAlpha(glow.pixel(60, 60)) > 0, shows) << size;
    }
}

TEST(OrbPaintingTest, EveryStillMarkDrawsInsideItsBox) {
    OrbGeometry geometry;
    // The numbers 0 to 6 are cast to the styles, so this bound has to follow the enum.
    for (int style = 0; style < 7; ++style) {
        // 128 pixels at a ratio of 2 give the 64 by 64 logical box that is painted into.
        QImage image(QSize(128, 128), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paintOrbGlyph(painter, QRectF(0, 0, 64, 64), Qt::black, static_cast<OrbGlyphStyle>(style), geometry);
        painter.end();
        int drawn = 0;
        for (int y = 0; y < 128; ++y) {
            for (int x = 0; x < 128; ++x)
                drawn += qAlpha(image.pixel(x, y)) > 0;
        }
        // A low bar that only catches a mark which draws next to nothing.
        EXPECT_GT(drawn, 200) << style;
        if (static_cast<OrbGlyphStyle>(style) == OrbGlyphStyle::dot) {
            // The dot at the upper right sits in a hole cut out of the ring.
            EXPECT_EQ(qAlpha(image.pixel(102, 26)), 255);
            // The dot's centre is at 0.8 of the box, column 102. Going 0.19 of the box to the left
            // gives 102.4 − 24.32, column 78, which lies in the cut-out.
            EXPECT_EQ(qAlpha(image.pixel(static_cast<int>(2 * 0.8 * 64 - 2 * 0.19 * 64), 26)), 0);
        }
    }
}

class VoiceOrbTest : public UiTest {};

TEST_F(VoiceOrbTest, TicksOnlyWhileShownAndMotionIsWanted) {
    auto* orb = new VoiceOrb(24, OrbState::idle);
    // Creating the orb is not enough; it starts to tick once it is shown.
    EXPECT_FALSE(orb->ticking());
    place(orb);
    EXPECT_TRUE(orb->ticking());
    clock.advance(100ms);
    // Six whole frames of 16 ms fit into 100 ms.
    EXPECT_NEAR(orb->motion().t(), 0.096, 1e-9);

    window.hide();
    EXPECT_FALSE(orb->ticking());
    // No timer is left at all, so a hidden orb does not wake the program.
    EXPECT_FALSE(clock.untilNextTimer());
    window.show();
    EXPECT_TRUE(orb->ticking());
    // Minimized, the window's widgets count as visible, but they get a spontaneous hide event.
    QHideEvent minimized;
    // Sent to the orb directly, so the window stays shown and isVisible() stays true. An orb that
    // asked isVisible() instead of following these events would go on ticking.
    QApplication::sendEvent(orb, &minimized);
    EXPECT_TRUE(orb->isVisible());
    EXPECT_FALSE(orb->ticking());
    QShowEvent restored;
    QApplication::sendEvent(orb, &restored);
    EXPECT_TRUE(orb->ticking());

    setReducedMotion(true);
    EXPECT_FALSE(orb->ticking());
    EXPECT_FALSE(clock.untilNextTimer());
    setReducedMotion(false);
    EXPECT_TRUE(orb->ticking());
}

TEST_F(VoiceOrbTest, ALongFrameAdvancesTheMotionByAFifteenthAtMost) {
    auto* orb = new VoiceOrb(24, OrbState::idle);
    // tick() takes a point in time, not a duration. The first step would be half a second and is
    // cut to 1/15 s.
    orb->tick(500ms);
    EXPECT_NEAR(orb->motion().t(), 1.0 / 15, 1e-9);
    // Measured from the 500 ms of the last call, so only 10 ms are added; the time cut off before
    // is not made up later.
    orb->tick(510ms);
    EXPECT_NEAR(orb->motion().t(), 1.0 / 15 + 0.01, 1e-9);
    // A clock that went back moves nothing.
    orb->tick(100ms);
    EXPECT_NEAR(orb->motion().t(), 1.0 / 15 + 0.01, 1e-9);
    delete orb;
}

TEST_F(VoiceOrbTest, FollowsTheLevelAndTheState) {
    ValueNotifier<double> level(0.01);
    auto* orb = place(new VoiceOrb(20, OrbState::listening, ColourRole::success, &level));
    // The starting level of 0.01 is cleaned to 0 before it becomes the target.
    EXPECT_EQ(orb->motion().levelTarget(), 0);
    level.set(0.7);
    EXPECT_EQ(orb->motion().levelTarget(), 0.7);
    orb->setState(OrbState::thinking);
    // The quarter second of the phase change, and one frame for the tick that completes it.
    clock.advance(250ms + frameInterval);
    EXPECT_EQ(orb->motion().weight(OrbPhase::think), 1);
    // Letting go of the notifier also drops the level to 0, and the later value of 0.9 must no
    // longer arrive.
    orb->setLevel(nullptr);
    EXPECT_EQ(orb->motion().levelTarget(), 0);
    level.set(0.9);
    EXPECT_EQ(orb->motion().levelTarget(), 0);
}

TEST_F(VoiceOrbTest, AnOrbWithAGlowIsLargeEnoughToHoldIt) {
    auto* welcome = new VoiceOrb(104, OrbState::idle, ColourRole::accent, nullptr, VoiceOrb::Overlay{});
    // The glow reaches 0.636 of the size from the centre: 2 × 0.636 × 104 is 132.3, so at least
    // 133 px are needed.
    EXPECT_GE(welcome->width(), static_cast<int>(std::ceil(2 * 0.636 * 104)));
    auto* rail = new VoiceOrb(24, OrbState::idle, ColourRole::accent, nullptr, VoiceOrb::Overlay{});
    // At 24 px no glow is drawn, so the overlay adds no room.
    EXPECT_EQ(rail->size(), QSize(24, 24));
    delete welcome;
    delete rail;
}

class TurningRingTest : public UiTest {};

TEST_F(TurningRingTest, BothTurnOnlyWhileOnScreenAndMotionIsWanted) {
    auto* progress = place(new ProgressRing(24, 2));
    auto* busy = place(new BusyRing(16, Qt::black));
    // Checks both rings in the same state; the text says in which situation a failure came up.
    const auto expectTurning = [&](bool turning, const char* when) {
        EXPECT_EQ(progress->ticking(), turning) << "progress ring, " << when;
        EXPECT_EQ(busy->ticking(), turning) << "busy ring, " << when;
    };
    expectTurning(true, "shown");
    for (QWidget* ring : std::initializer_list<QWidget*>{progress, busy}) {
        // What a widget gets when its window is minimized: it still counts as visible.
        QHideEvent minimized;
        QApplication::sendEvent(ring, &minimized);
    }
    expectTurning(false, "minimized");
    for (QWidget* ring : std::initializer_list<QWidget*>{progress, busy}) {
        QShowEvent restored;
        QApplication::sendEvent(ring, &restored);
    }
    expectTurning(true, "restored");
    setReducedMotion(true);
    expectTurning(false, "with motion reduced");
    setReducedMotion(false);
    expectTurning(true, "with motion wanted again");
    window.hide();
    expectTurning(false, "hidden");
    // Neither ring may leave a timer behind.
    EXPECT_FALSE(clock.untilNextTimer());
}

} // namespace
} // namespace tovrin
