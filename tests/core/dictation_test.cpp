/*
 * Plays whole dictations through the controller: a hotkey event starts the recorder, a later one
 * ends it, the scripted speech program returns words, and the result is pasted, kept in the
 * history or handed to the app's own field. Tests arrange the host, recorder or peers, send key
 * events, wait with eventually or settle, and read what the host was told. Time moves by
 * clock.advance alone, and gates hold a step open so that a cancel or another key can arrive in
 * the middle.
 */
#include "app/l10n/localizations.h"
#include "tests/core/controller_fixture.h"
#include "tests/support/http_peer.h"

#include <QDir>

namespace tovrin::test {
namespace {

using testing::HasSubstr;
using testing::StartsWith;

// Must equal the default transcript of ScriptedWhisper, since pasted texts are compared with it.
const QString spoken = "the quick brown fox jumps over the lazy dog";

struct Dictation : ControllerTest {
    void keyDown() { host.send("hotkey", {{"down", true}}); }
    /// After two seconds of speech.
    void keyUp() {
        clock.advance(2s);
        host.send("hotkey", {{"down", false}});
    }

    /// The indicator's states and labels as the host was told them.
    QStringList indicator() const {
        // An absent label becomes empty text, so an idle indicator without a label reads as "idle
        // " with a trailing space.
        QStringList shown;
        for (const Json& call : host.callsOf("setIndicator"))
            shown << asText(member(call, "state")).value_or("?") + " " +
                         asText(member(call, "label")).value_or("");
        return shown;
    }

    QStringList pasted() const {
        QStringList texts;
        for (const Json& call : host.callsOf("paste"))
            texts << asText(member(call, "text")).value_or("?");
        return texts;
    }

    /// Until the dictation's last word has reached the host.
    void waitForTheEnd(qsizetype historySize) {
        // A failed assertion returns from this helper, not from the test that called it. Idle
        // alone would also hold before a dictation starts, hence the history size as well.
        ASSERT_TRUE(eventually([&] {
            return controller.history().size() == historySize &&
                   controller.dictationState() == IndicatorState::idle;
        }));
        settle();
    }

    QStringList leftInTemporaryFolder() const {
        return QDir(scratchPath("tmp")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    }
};

TEST_F(Dictation, HoldModeDictatesOnceAndAKeyDownWhileProcessingWaitsForTheEnd) {
    begin();
    const SharedResult<> pasting;
    // Copies of a SharedResult share one gate, so completing pasting below releases the handler's
    // copy. Until then the dictation stays in processing; the second paste finds the gate open and
    // passes at once.
    host.handle("paste", [pasting](const MethodCall&) { return answerAfter(pasting, true); });
    keyDown();
    EXPECT_EQ(controller.dictationState(), IndicatorState::recording);
    keyUp();
    ASSERT_TRUE(eventually([&] { return !host.callsOf("paste").empty(); }));
    EXPECT_EQ(controller.dictationState(), IndicatorState::processing);

    // Pressed during processing, the key is remembered, and its recording starts when the paste is
    // done.
    keyDown();
    EXPECT_EQ(audio.startedPaths.size(), 1) << "the next dictation waits";
    pasting.complete();
    ASSERT_TRUE(eventually([&] { return audio.startedPaths.size() == 2; }));
    EXPECT_EQ(controller.dictationState(), IndicatorState::recording);
    keyUp();
    ASSERT_TRUE(eventually([&] { return controller.history().size() == 2; }));

    EXPECT_EQ(pasted(), QStringList(2, spoken));
    EXPECT_EQ(host.callsOf("paste").at(0).at("target"), "field-1");
    EXPECT_EQ(indicator().mid(0, 3),
              (QStringList{"recording Listening", "processing Processing", "done Done"}));
    EXPECT_EQ(sounds, (std::vector{Sfx::txStart, Sfx::roger, Sfx::txStart, Sfx::roger}));
    EXPECT_EQ(controller.history().at(0).appName, "Notes");
    EXPECT_EQ(controller.dictationState(), IndicatorState::idle);
    EXPECT_EQ(controller.errorMessage(), std::nullopt);
    // The clock stands still outside keyUp, so its 2000 ms all count as recording and the other
    // stages as 0.
    EXPECT_THAT(controller.logLines().join("\n").toStdString(),
                HasSubstr("합계 2000ms — record 2000ms, prep 0ms, stt 0ms, paste 0ms"));
    EXPECT_THAT(leftInTemporaryFolder(), IsEmpty());
}

TEST_F(Dictation, InToggleModeKeyUpsChangeNothingAndTheSecondKeyDownStops) {
    begin();
    controller.toggleMode = true;
    keyDown();
    // Ignored as a key event, but it still moves the clock, so the second key down ends two
    // seconds of speech.
    keyUp();
    EXPECT_EQ(controller.dictationState(), IndicatorState::recording);
    keyDown();
    ASSERT_TRUE(eventually([&] { return controller.history().size() == 1; }));
    EXPECT_EQ(pasted(), QStringList{spoken});
    EXPECT_EQ(audio.startedPaths.size(), 1);
}

TEST_F(Dictation, TheFirstKeyDownEverMarksTheKeyTestedAlsoWithDictationOff) {
    begin();
    controller.dictationEnabled = false;
    keyDown();
    keyUp();
    EXPECT_TRUE(controller.settings().hotkeyTested);
    // The file may lag behind the settings in memory, so it is polled.
    EXPECT_TRUE(eventually([&] { return member(savedSettings(), "hotkeyTested") == true; }));
    EXPECT_THAT(audio.startedPaths, IsEmpty());
}

struct AfterThePrompt : Dictation, testing::WithParamInterface<bool> {};

TEST_P(AfterThePrompt, ARecordingStartsInHoldModeOnlyWhileTheKeyIsStillHeld) {
    const bool toggle = GetParam();
    begin();
    controller.toggleMode = toggle;
    auto asked = std::make_shared<int>(0);
    // The first query sees an undecided permission and later ones a granted one. The counter sits
    // behind a pointer because a lambda's own copies are const.
    host.handle("microphoneStatus", [asked](const MethodCall&) {
        return completed(Json(++*asked == 1 ? "notDetermined" : "authorized"));
    });
    const SharedResult<> answered;
    host.handle("requestMicrophone", [answered](const MethodCall&) { return answerAfter(answered, true); });
    keyDown();
    // The key comes up while the microphone prompt is still unanswered. In hold mode that calls
    // the recording off; in toggle mode key-ups mean nothing, so it starts after the answer.
    host.send("hotkey", {{"down", false}});
    answered.complete();
    settle();
    EXPECT_EQ(controller.isRecording(), toggle);
    EXPECT_EQ(audio.startedPaths.size(), toggle ? 1 : 0);
    EXPECT_EQ(controller.microphoneStatus(), "authorized");
}

INSTANTIATE_TEST_SUITE_P(HoldOrToggle, AfterThePrompt, testing::Bool());

TEST_F(Dictation, AMissingPermissionShowsWhichAndOpensTheSettings) {
    begin();
    host.answer("microphoneStatus", "denied");
    keyDown();
    EXPECT_EQ(indicator(), QStringList{"failed Permission needed — Microphone"});
    // The microphone is checked first, so it has to be granted before the missing accessibility
    // trust can show.
    host.answer("microphoneStatus", "authorized");
    host.answer("isAccessibilityTrusted", false);
    keyDown();
    EXPECT_EQ(indicator().last(), "failed Permission needed — Accessibility");
    EXPECT_THAT(host.callsOf("openSettings"), testing::SizeIs(2));
    EXPECT_THAT(audio.startedPaths, IsEmpty());
}

TEST_F(Dictation, WithoutAModelTheIndicatorSaysSoAndTheSettingsOpen) {
    begin();
    // Removed after start-up, so the file has to be looked up again at key down for this to be
    // noticed.
    QFile::remove(model);
    keyDown();
    EXPECT_EQ(indicator(), QStringList{"failed Dictation file needed"});
    EXPECT_THAT(host.callsOf("openSettings"), testing::SizeIs(1));
    EXPECT_THAT(audio.startedPaths, IsEmpty());
    EXPECT_EQ(controller.dictationState(), IndicatorState::idle);
}

TEST_F(Dictation, DuringTheModelsDownloadTheIndicatorShowsHowFarItIsAndTheSettingsStayClosed) {
    HttpPeer peer;
    // The download stalls at 500 of the announced 1000 bytes, which gives the 50% in the label.
    peer.on("GET /model.bin", PeerReply{200, QByteArray(1000, 'm'), {}, PeerReply::Ending::stalled});
    // Set before begin(), since the fixture hands out no model manager while makeModels is empty.
    makeModels = [&] {
        return std::make_unique<ModelManager>(scratchPath("models/default.bin"),
                                              ModelSource{peer.url("/model.bin"), QString(64, 'a'), 1000},
                                              clock);
    };
    begin();
    QFile::remove(model);
    ModelManager& models = *controller.modelManager();
    // Not awaited, because the stalled download would not finish by itself.
    spawn(models.ensureDownloaded());
    ASSERT_TRUE(eventually([&] { return models.receivedBytes() == 500; }));
    keyDown();
    EXPECT_EQ(indicator(), QStringList{"failed Downloading for offline dictation · 50%"});
    EXPECT_THAT(host.callsOf("openSettings"), IsEmpty());
    // Ends the transfer while the local peer that serves it still exists.
    await(models.cancelDownload());
}

TEST_F(Dictation, ACancelOncePastingHasBegunIsRefusedAndTheDictationLands) {
    begin();
    const SharedResult<> pasting;
    host.handle("paste", [pasting](const MethodCall&) { return answerAfter(pasting, true); });
    keyDown();
    keyUp();
    ASSERT_TRUE(eventually([&] { return !host.callsOf("paste").empty(); }));
    // Once the host has been asked to paste, the text can't be held back, so the cancel answers
    // false and the dictation runs to its normal end.
    EXPECT_FALSE(await(controller.cancelDictation()));
    pasting.complete();
    waitForTheEnd(1);
    EXPECT_EQ(indicator().last(), "done Done");
}

TEST_F(Dictation, ACancelDuringTheTranscriptionEndsTheDictationAtOnce) {
    begin();
    // runWhisper reads the gate when a run begins, so it has to be set before the key comes up.
    whisper->gate = SharedResult<>();
    keyDown();
    keyUp();
    ASSERT_TRUE(eventually([&] { return !whisper->runs.empty(); }));
    EXPECT_TRUE(await(controller.cancelDictation()));
    settle();
    EXPECT_EQ(controller.dictationState(), IndicatorState::idle);
    EXPECT_EQ(indicator().last(), "idle ");
    // The speech program finishes after the cancel; its late transcript must be neither pasted nor
    // kept.
    whisper->gate->complete();
    settle();
    EXPECT_THAT(host.callsOf("paste"), IsEmpty());
    EXPECT_THAT(controller.history(), IsEmpty());
    EXPECT_THAT(leftInTemporaryFolder(), IsEmpty());
}

TEST_F(Dictation, ACancelDuringAStartWaitsForItAndDiscardsTheRecording) {
    begin();
    audio.startGate = SharedResult<>();
    keyDown();
    // The recorder is still starting, so the cancel waits for that to end before it discards the
    // recording. Otherwise the start could succeed after the cancel and leave the recorder
    // running.
    Task<bool> cancelled = controller.cancelDictation();
    settle();
    EXPECT_FALSE(cancelled.isReady());
    audio.startGate->complete();
    EXPECT_TRUE(await(std::move(cancelled)));
    EXPECT_FALSE(controller.isRecording());
    EXPECT_FALSE(audio.isRecording());
    EXPECT_EQ(controller.dictationState(), IndicatorState::idle);
    EXPECT_THAT(leftInTemporaryFolder(), IsEmpty());
    keyUp();
    EXPECT_THAT(host.callsOf("paste"), IsEmpty());
}

TEST_F(Dictation, AFailedPolishPastesTheTranscriptAndSaysSo) {
    HttpPeer openAi;
    // With consent and a key in place, the polish goes out to this server, which fails it. The
    // transcript is pasted all the same, with a failed label and without the closing roger sound.
    openAi.on("POST /chat/completions", PeerReply{500, "overloaded"});
    const ScopedEnvironment openAiAtHome("TOVRIN_OPENAI_BASE_URL", openAi.url());
    keychain.items[apiKeyStorageKey(ApiProvider::openai)] = "sk-test";
    begin({{"aiConsent", "granted"}});
    keyDown();
    keyUp();
    waitForTheEnd(1);
    EXPECT_THAT(openAi.requests(), testing::SizeIs(1));
    EXPECT_EQ(pasted(), QStringList{spoken});
    EXPECT_EQ(indicator().last(), "failed Couldn’t polish · pasted the original");
    EXPECT_EQ(sounds, std::vector{Sfx::txStart});
    EXPECT_THAT(controller.errorMessage().value_or("").toStdString(),
                StartsWith("Couldn’t polish (pasted the original): "));
    EXPECT_EQ(controller.history().at(0).polishError, controller.lastResult()->polishError);
}

TEST_F(Dictation, AFailedRewriteLeavesTheSelectionAndDoesNotClaimToHavePastedAnything) {
    HttpPeer openAi;
    openAi.on("POST /chat/completions", PeerReply{500, "overloaded"});
    const ScopedEnvironment openAiAtHome("TOVRIN_OPENAI_BASE_URL", openAi.url());
    keychain.items[apiKeyStorageKey(ApiProvider::openai)] = "sk-test";
    begin({{"aiConsent", "granted"}});
    // Selected text makes this a rewrite. Pasting the raw transcript, as a failed polish does,
    // would overwrite the selected words, so nothing is pasted and the indicator just goes idle.
    host.answer("getContext",
                {{"appName", "Notes"}, {"pasteTarget", "field-1"}, {"selectedText", "old words"}});
    keyDown();
    keyUp();
    ASSERT_TRUE(eventually([&] { return controller.resultNumber() == 1; }));
    settle();
    EXPECT_TRUE(controller.lastResult()->rewrite);
    EXPECT_THAT(openAi.requests(), testing::SizeIs(1));
    EXPECT_THAT(host.callsOf("paste"), IsEmpty());
    EXPECT_EQ(indicator().last(), "idle ");
    EXPECT_THAT(controller.errorMessage().value_or("").toStdString(), StartsWith("Dictation failed: "));
}

TEST_F(Dictation, ARefusedPasteAsksForTrustOrForAnotherField) {
    begin();
    // An answer of false is the host's refusal. The dictation still enters the history, which is
    // where the label sends the user.
    host.answer("paste", false);
    keyDown();
    keyUp();
    ASSERT_TRUE(eventually([&] { return controller.dictationState() == IndicatorState::idle; }));
    EXPECT_EQ(indicator().last(), "failed Can’t paste here. Copy from History.");
    EXPECT_EQ(controller.errorMessage(), "Can’t paste here. Copy from History.");
    EXPECT_EQ(controller.history().size(), 1) << "the words are kept for copying";
}

TEST_F(Dictation, AFailingRecorderShowsThatTheStartFailed) {
    begin();
    audio.startFailure = "no microphone";
    keyDown();
    EXPECT_EQ(indicator(), QStringList{"failed Couldn’t start dictation."});
    EXPECT_EQ(controller.errorMessage(), "Couldn’t start recording: no microphone");
    EXPECT_FALSE(controller.isStarting());
    audio.startFailure.reset();
    keyDown();
    EXPECT_TRUE(controller.isRecording()) << "the next dictation works";
}

/// How a start can fail before any recording began.
struct FailedStart {
    // Becomes part of the test's name in the instantiation below, so it may hold letters, digits
    // and underscores but no spaces.
    const char* name;
    // Runs after begin(), which writes the model file that one of the cases removes.
    std::function<void(Dictation&)> arrange;
    // Empty for a start that fails without setting an error message.
    std::optional<QString> errorMessage;

    // GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw
    // bytes.
    friend void PrintTo(const FailedStart& start, std::ostream* out) { *out << start.name; }
};

struct AFailedStart : Dictation, testing::WithParamInterface<FailedStart> {};

TEST_P(AFailedStart, EndsWithANotificationThatSeesTheStartOver) {
    begin();
    GetParam().arrange(*this);
    std::vector<bool> dictatingWhenNotified;
    // Stores the state as a listener sees it at each notification. A start that cleared its flag
    // without notifying again would leave true as the last entry.
    controller.addListener(&controller, [&] { dictatingWhenNotified.push_back(controller.isDictating()); });
    keyDown();
    settle();
    ASSERT_FALSE(dictatingWhenNotified.empty());
    EXPECT_FALSE(dictatingWhenNotified.back()) << "the last word the listeners heard was of a start";
    EXPECT_FALSE(controller.isStarting());
    EXPECT_EQ(controller.errorMessage(), GetParam().errorMessage);
    EXPECT_FALSE(controller.isRecording());
}

INSTANTIATE_TEST_SUITE_P(
    Dictation, AFailedStart,
    testing::Values(FailedStart{"NoMicrophone", [](Dictation& t) { t.audio.startFailure = "no microphone"; },
                                "Couldn’t start recording: no microphone"},
                    FailedStart{"MicrophoneRefused",
                                [](Dictation& t) { t.host.answer("microphoneStatus", "denied"); },
                                std::nullopt},
                    FailedStart{"NoModel", [](Dictation& t) { QFile::remove(t.model); }, std::nullopt}),
    [](const testing::TestParamInfo<FailedStart>& info) { return info.param.name; });

TEST_F(Dictation, TheOwnFieldGetsTheTextAndNothingIsPastedKeptOrPlayedAtTheEnd) {
    begin();
    QList<std::optional<TryItTranscript>> published;
    controller.tryItHook = [] { return completed(); };
    controller.tryItTranscript.addListener(&controller,
                                           [&] { published << controller.tryItTranscript.value(); });
    // The caller supplies the text before the cursor, so the host is not asked for a context, and
    // the words come back as the result instead of being pasted.
    EXPECT_TRUE(await(controller.startFieldDictation({.textBeforeCursor = "Dear"})));
    EXPECT_TRUE(controller.isOwnFieldMode());
    EXPECT_THAT(host.callsOf("getContext"), IsEmpty());
    clock.advance(2s);
    const std::optional<PipelineResult> result = await(controller.stopOwnFieldDictation());
    settle();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->text, spoken);
    EXPECT_FALSE(controller.isOwnFieldMode());
    EXPECT_THAT(host.callsOf("paste"), IsEmpty());
    EXPECT_THAT(controller.history(), IsEmpty());
    EXPECT_EQ(sounds, std::vector{Sfx::txStart});
    EXPECT_EQ(indicator().last(), "done Done");
    // The command-line program gives no previews, but the finished transcript is published.
    EXPECT_EQ(published,
              (QList<std::optional<TryItTranscript>>{TryItTranscript{spoken, false}, std::nullopt}));
}

} // namespace
} // namespace tovrin::test

namespace tovrin::test {
namespace {

TEST_F(Dictation, TheTestFieldsHookTakesTheKeyFirstAndAnOwnFieldDictationGetsNoOtherEvents) {
    begin();
    std::vector<bool> offered;
    bool take = true;
    // The hook sees a key event before the controller acts on it; true takes the event and false
    // passes it on.
    controller.captureHook = [&](bool down) {
        offered.push_back(down);
        return take;
    };
    keyDown();
    EXPECT_FALSE(controller.isRecording());
    EXPECT_FALSE(controller.settings().hotkeyTested) << "a taken event is the field's alone";

    take = false;
    ASSERT_TRUE(await(controller.startFieldDictation({})));
    // The hook declines both events this time, yet the running recording for the own field neither
    // ends nor restarts.
    keyDown();
    host.send("hotkey", {{"down", false}});
    EXPECT_TRUE(controller.isOwnFieldMode());
    EXPECT_EQ(audio.startedPaths.size(), 1);
    EXPECT_EQ(offered, (std::vector{true, true, false}));

    EXPECT_TRUE(await(controller.cancelOwnFieldDictation()));
    EXPECT_FALSE(controller.isOwnFieldMode());
    EXPECT_FALSE(audio.isRecording());
    EXPECT_THAT(leftInTemporaryFolder(), IsEmpty());
}

} // namespace
} // namespace tovrin::test

namespace tovrin::test {
namespace {

TEST_F(Dictation, WhileThePracticeListensTheServerPreviewsTheWordsAndTheTranscriptFollows) {
    whisperServer.on("GET /", PeerReply{.headers = {{"Server", "whisper.cpp"}}});
    whisperServer.on("POST /inference",
                     jsonReply({{"text", " the quick brown fox\n"}, {"segments", Json::array()}}));
    // Written before begin() so that start-up finds a server program beside the command-line one.
    // The peer on the registry's port does the answering.
    writeScript("bin/whisper-server", "exit 9");
    begin();
    // Start-up warms the server with a request of its own.
    ASSERT_TRUE(eventually([&] { return controller.logLines().join("\n").contains("받아쓰기 서버 준비 "); }));
    QList<std::optional<TryItTranscript>> published;
    controller.tryItHook = [] { return completed(); };
    controller.tryItTranscript.addListener(&controller,
                                           [&] { published << controller.tryItTranscript.value(); });

    keyDown();
    // No preview has come after 1.1 seconds, while the step to 1.2 brings the first.
    clock.advance(1100ms);
    EXPECT_THAT(published, IsEmpty());
    clock.advance(100ms);
    ASSERT_TRUE(eventually([&] { return !published.isEmpty(); }));
    // Here true marks a preview. The blank and the line break around the server's text are
    // trimmed.
    EXPECT_EQ(published.front(), (TryItTranscript{"the quick brown fox", true}));
    keyUp();
    waitForTheEnd(1);
    EXPECT_EQ(
        published.mid(published.size() - 2),
        (QList<std::optional<TryItTranscript>>{TryItTranscript{"the quick brown fox", false}, std::nullopt}));
    EXPECT_THAT(whisper->runs, IsEmpty()) << "the server transcribed it all";
}

TEST_F(Dictation, WithoutThePracticeNothingIsPreviewed) {
    whisperServer.on("GET /", PeerReply{.headers = {{"Server", "whisper.cpp"}}});
    whisperServer.on("POST /inference",
                     jsonReply({{"text", " the quick brown fox"}, {"segments", Json::array()}}));
    writeScript("bin/whisper-server", "exit 9");
    begin();
    // Start-up warms the server with a request of its own.
    ASSERT_TRUE(eventually([&] { return controller.logLines().join("\n").contains("받아쓰기 서버 준비 "); }));
    // The warm-up posts to the same route, so its requests are the baseline for the comparison
    // below.
    const std::size_t warmUps = whisperServer.requests("POST /inference").size();
    keyDown();
    // Well past the 1.2 seconds at which the practice gets its first preview; the difference here
    // is that no tryItHook is set.
    clock.advance(5s);
    settle();
    EXPECT_EQ(whisperServer.requests("POST /inference").size(), warmUps);
    EXPECT_EQ(controller.tryItTranscript.value(), std::nullopt);
}

} // namespace
} // namespace tovrin::test
