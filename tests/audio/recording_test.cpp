/*
 * Drives the recorder service and the audio focus against a fake recorder and a clock that moves
 * when told to. The level test feeds loudness values and collects what a subscription delivers.
 * The focus tests register claims, each with a stop callback, then take the focus away and check
 * when the stops run and when the taking task finishes.
 */
#include "app/audio/audio_focus.h"
#include "app/audio/recorder_service.h"
#include "tests/support/fake_recorder.h"
#include "tests/support/manual_clock.h"
#include "tests/support/support.h"

namespace tovrin::test {
namespace {

TEST(RecorderService, ReportsClampedLevelsUntilTheSubscriptionIsDropped) {
    FakeRecorder recorder;
    ManualClock clock;
    const RecorderService service(recorder, defaultLevelFloor, clock);
    std::vector<double> levels;
    {
        const LevelSubscription subscription = service.levels([&](double level) { levels.push_back(level); });
        // Levels run linearly from -66 to 0 and are clamped at both ends: -33 lies halfway and
        // gives 0.5, -80 gives 0 and 3 gives 1.
        for (const double dbfs : {-80, -66, -33, 0, 3}) {
            recorder.dbfs = dbfs;
            clock.advance(33ms);
        }
    }
    // The subscription has ended with its scope, so a further second must add no level.
    clock.advance(1s);
    EXPECT_THAT(levels, testing::ElementsAre(0, 0, 0.5, 1, 1));
}

TEST(RecorderService, AsksForTheChosenDeviceEvenWhenItIsNotListed) {
    FakeRecorder recorder;
    RecorderService service(recorder);
    service.inputDevice = InputDevice{"usb", "usb"};
    await(service.start(scratchPath("a.wav")));
    EXPECT_EQ(recorder.lastDevice, service.inputDevice);
    EXPECT_EQ(await(service.stop()), scratchPath("a.wav"));
}

TEST(AudioFocus, StopsAllPlayersAtOnceAndWaitsForTheLast) {
    AudioFocus focus;
    const SharedResult<> slowStop;
    bool quickStopped = false;
    // The slow stop stays open until slowStop completes, which shows that the quick one starts
    // without waiting for it.
    AudioFocusClaim slow(focus, [&] { return slowStop.task(); });
    AudioFocusClaim quick(focus, [&] {
        quickStopped = true;
        return completed();
    });
    EXPECT_FALSE(focus.anyActive());
    EXPECT_TRUE(slow.acquire());
    EXPECT_TRUE(focus.anyActive());

    Task<> taken = focus.acquire();
    settle();
    EXPECT_TRUE(quickStopped);
    EXPECT_FALSE(taken.isReady());
    slowStop.complete();
    await(std::move(taken));

    EXPECT_FALSE(slow.isRegistered());
    EXPECT_FALSE(quick.acquire());
    EXPECT_FALSE(focus.anyActive());
}

TEST(AudioFocus, SkipsAClaimThatAnotherStopDestroyed) {
    AudioFocus focus;
    std::unique_ptr<AudioFocusClaim> first;
    std::unique_ptr<AudioFocusClaim> second;
    int stops = 0;
    // Resets the claim whose stop is running as well as the other one, then still uses its
    // captures, so the callable has to outlive its claim.
    const auto stopBoth = [&] {
        first.reset();
        second.reset();
        ++stops;
        return completed();
    };
    first = std::make_unique<AudioFocusClaim>(focus, stopBoth);
    second = std::make_unique<AudioFocusClaim>(focus, stopBoth);
    await(focus.acquire());
    EXPECT_EQ(stops, 1);
}

} // namespace
} // namespace tovrin::test
