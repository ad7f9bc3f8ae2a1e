/*
 * Checks the players of effects and guide clips by the commands they start and the state they
 * leave, without any sound. Their ProcessStarter notes each command and starts standIn in its
 * place, so a test picks the outcome: "true" ends well, "false" fails and "sleep" goes on until it
 * is killed. Effects are run against a manual clock that reaches the time limit at once. Clips
 * also share an AudioFocus, and taking it, as a recording does, stops the clip.
 */
#include "app/audio/guide_voice_player.h"
#include "app/audio/sound_effects.h"
#include "app/platform/folders.h"
#include "tests/support/manual_clock.h"
#include "tests/support/support.h"
#include "toolkit/files.h"

#include <QFile>

#include <csignal>

namespace tovrin::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

const QString outro = "assets/voices/guide/en/marin/done.wav";
const QString sample = "assets/voices/preview/nira.wav";

/// A real process that makes no sound takes the place of the system's player.
class Playback : public testing::Test {
protected:
    ProcessStarter starter() {
        return [this](const Command& command) { return startStandIn(command); };
    }

    // A coroutine keeps its own copy of a parameter taken by value. A reference could dangle once
    // it has been suspended.
    Task<ChildProcess> startStandIn(Command command) {
        // The command is noted before the start and the child only after it, so a start that fails
        // leaves a command without a child.
        commands.push_back(command);
        const ChildProcess child = co_await startProcess(standIn);
        children.push_back(child);
        co_return child;
    }

    // The start is asynchronous, so this first waits for the child to appear. A process ended by a
    // signal gives the negative number of the signal.
    int exitCodeOf(std::size_t index) const {
        EXPECT_TRUE(eventually([&] { return children.size() > index; }));
        return await(children.at(index).finished()).exitCode;
    }

    // Lasts longer than a test should, so it ends only by a signal.
    const Command endless{"sleep", {"100"}};
    Command standIn{"true"};
    std::vector<Command> commands;
    std::vector<ChildProcess> children;
    ConsoleCapture console;
};

class Effects : public Playback {
protected:
    bool enabled = true;
    ManualClock clock;
    // Asks for "enabled" through a function, so a test can switch it after the effects were made.
    SoundEffects effects{[this] { return enabled; }, systemSoundPlayer(starter(), clock)};
};

TEST_F(Effects, PlayFromAPrivateCopyThatIsWrittenOnceAndAgainWhenItHasGone) {
    const QString copy = temporaryFolder() + "/brisko-sfx-roger.wav";
    // A file that was there before the first effect must not be trusted: it is overwritten.
    writeFile(copy, "left by an older version");
    EXPECT_TRUE(await(effects.play(Sfx::roger)));
    EXPECT_THAT(commands, ElementsAre(Command{"paplay", {"--volume=55275", copy}}));
    // Comparing inside EXPECT_TRUE keeps a failure from printing two whole sound files.
    EXPECT_TRUE(readFile(copy) == readFile(":/assets/sounds/roger.wav"));

    // After the first time only a missing file is written again, so this text stays.
    writeFile(copy, "reused");
    EXPECT_TRUE(await(effects.play(Sfx::roger)));
    EXPECT_EQ(readFile(copy), "reused");

    QFile::remove(copy);
    EXPECT_TRUE(await(effects.play(Sfx::roger)));
    EXPECT_TRUE(readFile(copy).startsWith("RIFF"));
}

TEST_F(Effects, StaySilentWhenSwitchedOffOrWithoutAPlayer) {
    enabled = false;
    EXPECT_FALSE(await(effects.play(Sfx::txStart)));
    // The second argument is an empty function: there is no player at all.
    EXPECT_FALSE(await(SoundEffects([] { return true; }, {}).play(Sfx::txStart)));
    EXPECT_THAT(commands, IsEmpty());
    EXPECT_THAT(console.lines, IsEmpty());
}

TEST_F(Effects, OnlyPrintAFailureAndKillAPlayerThatHangs) {
    standIn = {"false"};
    EXPECT_FALSE(await(effects.play(Sfx::txStart)));

    standIn = endless;
    Task<bool> hanging = effects.play(Sfx::roger);
    // The time limit must be set before the clock moves. Otherwise the step would pass before the
    // timer exists and the effect would hang on.
    ASSERT_TRUE(eventually([&] { return clock.untilNextTimer() == 8s; }));
    clock.advance(8s);
    EXPECT_FALSE(await(std::move(hanging)));
    // Child 0 was the "false" above, so the hanging one is child 1.
    EXPECT_EQ(exitCodeOf(1), -SIGKILL);
    EXPECT_THAT(console.lines, ElementsAre("[brisko] 효과음 tx_start 실패: paplay: Playback failed",
                                           "[brisko] 효과음 roger 실패: Sound playback timed out"));
}

class Clips : public Playback {
protected:
    Clips() {
        QObject::connect(player.get(), &GuideVoicePlayer::errors,
                         [this](const QString& asset) { errors += asset; });
        // Notes each change of the current clip, with "nothing" when there is none, so "audible"
        // is a history and its last entry is the present state.
        player->currentClip().addListener(player.get(), [this, clip = &player->currentClip()] {
            audible += clip->value().value_or("nothing");
        });
    }

    bool becomesAudible(const QString& asset) const {
        return eventually([&] { return audible.endsWith(asset); });
    }

    AudioFocus focus;
    // The player keeps using the focus, which is therefore declared first and destroyed last.
    std::shared_ptr<GuideVoicePlayer> player = std::make_shared<SystemGuideVoicePlayer>(starter(), focus);
    QStringList audible;
    QStringList errors;
};

TEST_F(Clips, AreCurrentWhileTheyPlay) {
    await(player->play(outro));
    // The copy's name is the asset's whole path with underscores for the slashes, so two files
    // called done.wav don't share a copy.
    const QString copy = temporaryFolder() + "/brisko-clip-assets_voices_guide_en_marin_done.wav";
    EXPECT_THAT(commands, ElementsAre(Command{"paplay", {copy}}));
    EXPECT_THAT(audible, ElementsAre(outro, "nothing"));
    EXPECT_THAT(errors, IsEmpty());
    EXPECT_FALSE(focus.anyActive());
}

TEST_F(Clips, TheLatestWinsAndARecordingStopsIt) {
    standIn = endless;
    // The first clip is replaced while its process is still starting, so it never becomes current.
    // Its process has to be stopped all the same.
    spawn(player->play(outro));
    spawn(player->play(sample));
    ASSERT_TRUE(becomesAudible(sample));
    Task<> last = player->play(outro);
    ASSERT_TRUE(becomesAudible(outro));
    EXPECT_EQ(exitCodeOf(0), -SIGTERM);
    EXPECT_EQ(exitCodeOf(1), -SIGTERM);
    EXPECT_TRUE(focus.anyActive());

    // Takes the focus as a recording would.
    await(focus.acquire());
    EXPECT_THAT(audible, ElementsAre(sample, "nothing", outro, "nothing"));
    // A clip that is stopped ends its task normally and reports no error.
    await(std::move(last));
    EXPECT_EQ(exitCodeOf(2), -SIGTERM);
    EXPECT_THAT(errors, IsEmpty());
    EXPECT_THAT(console.lines, IsEmpty());
}

TEST_F(Clips, EachKindOfFailureIsReportedAndThePlayerGoesOn) {
    await(player->play("assets/missing.wav"));
    // A program that can't be started, one that fails and one that ends well. The last adds no
    // error and shows that the player still works after the others.
    for (const char* program : {"/nonexistent/player", "false", "true"}) {
        standIn = {program};
        await(player->play(outro));
        // After a failure too, no clip may stay current and the focus must be free.
        EXPECT_EQ(player->currentClip().value(), std::nullopt);
        EXPECT_FALSE(focus.anyActive());
    }
    EXPECT_THAT(errors, ElementsAre("assets/missing.wav", outro, outro));
    EXPECT_EQ(console.lines.last(), "[brisko] 소리 재생 실패 " + outro + ": paplay: Playback failed");
}

TEST_F(Clips, EndWithTheirPlayerEvenWhileStarting) {
    standIn = endless;
    Task<> starting = player->play(outro);
    // The process is still starting when its player goes. The task must let go of the focus now
    // and stop the child as soon as there is one.
    player.reset();
    EXPECT_FALSE(focus.anyActive());
    await(std::move(starting));
    EXPECT_EQ(exitCodeOf(0), -SIGTERM);
}

TEST_F(Clips, TheOutroOutlastsItsScreen) {
    standIn = endless;
    const std::weak_ptr<GuideVoicePlayer> watched = player;
    // The task now holds the fixture's only pointer to the player, so the weak pointer tells when
    // it lets go.
    spawn(playToEnd(std::move(player), outro));
    ASSERT_TRUE(becomesAudible(outro));
    EXPECT_TRUE(focus.anyActive());
    // Stopping the clip ends playToEnd(), and the player goes with it.
    await(focus.acquire());
    EXPECT_TRUE(eventually([&] { return watched.expired(); }));
}

} // namespace
} // namespace tovrin::test
