/*
 * Runs dictations through the practice panel alone and checks the phase, notice, status line and
 * memo text they end in. A test opens the panel over the fixture's controller, sets the microphone
 * level in audio.dbfs, sends the hold key down and up through the scripted host, and advances the
 * manual clock until the session reaches success or failure. The panel meets the controller at
 * tryItHook and tryItTranscript, and both are empty again once it is deleted. The last test opens
 * no panel and checks that starting a recording stops a clip that is playing.
 */
#include "tests/onboarding/onboarding_fixture.h"

#include "app/onboarding/onboarding_parts.h"
#include "tests/support/cloud_peer.h"

namespace tovrin::test {
namespace {

using testing::HasSubstr;

const QString spoken = "the quick brown fox jumps over the lazy dog";

/// The practice panel alone, as its page holds it, over a real controller.
struct Practice : OnboardingTest {
    // The controller has to be started before a panel can be built on it. A test that needs
    // something in between, such as a hook of its own, calls begin() and addPanel() itself.
    TryItPanel& openPanel(const Json& extra = Json::object()) {
        begin(extra);
        return addPanel();
    }

    // The window owns the panel, so TearDown removes it if the test has not. The memo gets the
    // focus because the verdict depends on it: a text that the host does not put into the memo is
    // typed by the panel if the memo has the focus, and otherwise ends as notInMemo.
    TryItPanel& addPanel() {
        auto* made = new TryItPanel(controller, {.needKey = [this] { ++keyDialogs; }}, &window);
        made->resize(480, 400);
        window.show();
        window.activateWindow();
        made->memo()->setFocus();
        settle();
        panel = made;
        return *made;
    }

    // These read through the panel pointer, which a delete leaves stale until the next addPanel().
    TryItSession& session() const { return panel->session(); }
    QString memoText() const { return panel->memo()->toPlainText(); }
    // Looks the row up by key in the whole window, so it needs a single open panel to be sure
    // which one it reads.
    QString statusText() const { return find<TryItStatusRow>("tryit.status")->text()->text(); }

    /// Until the session has judged the attempt.
    void waitForVerdict() {
        // The session waits on the manual clock, so each poll moves it by 100 ms; a test that
        // checks exact times has to advance the clock itself. Either outcome ends the wait, so a
        // wrong verdict fails in the test's own expectation and not as a timeout here.
        ASSERT_TRUE(eventually([&] {
            clock.advance(100ms);
            return session().phase() == TryPhase::success || session().phase() == TryPhase::failure;
        }));
        settle();
    }

    TryItPanel* panel = nullptr;
    // Counts the calls of needKey, the panel's request for an API key.
    int keyDialogs = 0;
};

TEST_F(Practice, BeforeTheFirstAttemptItWaitsQuietly) {
    openPanel();
    EXPECT_EQ(session().phase(), TryPhase::ready);
    EXPECT_EQ(statusText(), "Waiting");
    // The palette changes after the panel was built, so the colour below shows that the status
    // text follows the palette scope and does not keep what it started with.
    setPaletteScope(window, lightPalette);
    EXPECT_EQ(find<TryItStatusRow>("tryit.status")->text()->style().colour, lightPalette.text);
    EXPECT_EQ(panel->noticeKey(), "");
    // The height before a success; afterwards it is 56, as the landing cases below check.
    EXPECT_EQ(panel->locatorTargetHeight(), 76);
    EXPECT_EQ(panel->memo()->placeholderText(), "Note: your words show up here");
    EXPECT_TRUE(controller.tryItHook != nullptr);
}

TEST_F(Practice, TheHoldKeyIsThePracticesEvenWhileAnotherTestFieldWouldTakeIt) {
    begin();
    // The dictation page's test field, as a replay from the About page leaves it installed.
    int offered = 0;
    // Returning true takes the key, so no recording starts. The end of this test relies on that.
    controller.captureHook = [&](bool) {
        ++offered;
        return true;
    };
    addPanel();
    pasteIntoMemo();
    audio.dbfs = -20;
    keyDown();
    // No offer at all: the practice gets the key first, although captureHook was installed before
    // the panel.
    EXPECT_EQ(offered, 0);
    EXPECT_TRUE(controller.isRecording());
    keyUp();
    waitForVerdict();
    EXPECT_EQ(session().phase(), TryPhase::success);
    EXPECT_EQ(memoText(), spoken);

    delete panel;
    keyDown();
    EXPECT_EQ(offered, 1) << "the practice gone, the field has the key again";
    EXPECT_FALSE(controller.isRecording());
    // The hook holds a reference to a local of this test, while the controller lives on into
    // TearDown.
    controller.captureHook = nullptr;
}

TEST_F(Practice, ASilentMicrophoneAndQuietSpeechGetTheirHintsUntilTheLevelSaysOtherwise) {
    openPanel();
    keyDown();
    EXPECT_EQ(session().phase(), TryPhase::listening);
    EXPECT_EQ(statusText(), "Listening");
    // The level is still the fixture's default, which counts as silence. The hint is due at 1500
    // ms: absent at 1400, there after 100 more.
    clock.advance(1400ms);
    EXPECT_EQ(session().liveHint(), std::nullopt);
    clock.advance(100ms);
    EXPECT_EQ(session().liveHint(), TryFail::micSilent);
    EXPECT_EQ(panel->noticeKey(), "tryit.hint.listening");
    EXPECT_THAT(find<Notice>("tryit.hint.listening")->text()->text().toStdString(),
                HasSubstr("No sound is coming from your mic"));

    audio.dbfs = -60; // quiet, but not nothing
    clock.advance(100ms);
    EXPECT_EQ(session().liveHint(), std::nullopt);
    EXPECT_EQ(panel->noticeKey(), "");
    // 1400 + 100 + 100 + 3400 ms: five seconds after the key went down, with sound but no speech
    // level so far.
    clock.advance(3400ms);
    EXPECT_EQ(session().liveHint(), TryFail::noSpeech);
    EXPECT_THAT(find<Notice>("tryit.hint.listening")->text()->text().toStdString(),
                HasSubstr("I hear sound but no words"));

    audio.dbfs = -20;
    clock.advance(100ms);
    EXPECT_EQ(session().liveHint(), std::nullopt);
    EXPECT_GE(session().peak(), 0.2);
}

TEST_F(Practice, ATextThatLandsIsASuccessAndHowItLandedIsSaid) {
    struct Case {
        const char* name;
        bool hostPastesIntoMemo;
        bool memoFocused;
        bool trustWithdrawn;
        TryPhase phase;
        QString notice;
        bool landedByPanel;
        bool pasteUnavailable;
    };
    // A paste that changes the memo is a success of the host's. If the host reports a paste but
    // the memo is unchanged, the panel types the text when the memo has the focus, and fails with
    // notInMemo when it does not. If the paste is refused and the host is not trusted, the panel
    // types the text too and pasteUnavailable is set.
    const std::vector<Case> cases{
        {"pasted", true, true, false, TryPhase::success, "tryit.hint.success", false, false},
        {"typed by the panel", false, true, false, TryPhase::success, "tryit.hint.success", true, false},
        {"not in the memo", false, false, false, TryPhase::failure, "tryit.hint.notInMemo", false, false},
        {"accessibility off", false, true, true, TryPhase::success, "tryit.hint.success", true, true},
    };
    // Refine "openai" without consent polishes nothing and offers nothing.
    begin({{"engine", {{"refine", "openai"}}}});
    for (const Case& example : cases) {
        SCOPED_TRACE(example.name);
        addPanel();
        if (example.hostPastesIntoMemo)
            pasteIntoMemo();
        audio.dbfs = -20;
        keyDown();
        // Withdrawn after the key went down, so the recording starts under full trust and the loss
        // is met when the text is delivered.
        if (example.trustWithdrawn) {
            host.answer("isAccessibilityTrusted", false);
            host.answer("paste", false);
        }
        if (!example.memoFocused)
            panel->memo()->clearFocus();
        keyUp();
        waitForVerdict();
        EXPECT_EQ(session().phase(), example.phase);
        EXPECT_EQ(panel->noticeKey(), example.notice);
        EXPECT_EQ(session().landedByPanel(), example.landedByPanel);
        EXPECT_EQ(session().pasteUnavailable(), example.pasteUnavailable);
        const bool inMemo = example.phase == TryPhase::success;
        EXPECT_EQ(memoText(), inMemo ? spoken : "");
        // "Typed by the panel" gives 1 + 1 = 2, as the host claimed the paste and the panel then
        // typed. "Pasted" and "not in the memo" give 1 + 0, and "accessibility off" gives 0 + 1.
        EXPECT_EQ(session().successCount(), inMemo ? 1 : 0);
        // The controller's own after a paste the host took, and the panel's when it typed the text.
        EXPECT_EQ(std::ranges::count(sounds, Sfx::roger),
                  (example.trustWithdrawn ? 0 : 1) + (example.landedByPanel ? 1 : 0));
        if (inMemo) {
            EXPECT_EQ(panel->locatorTargetHeight(), 56);
            EXPECT_EQ(find<TryItStatusRow>("tryit.status")->findChildren<Text*>().last()->text(),
                      "1 success");
        }
        EXPECT_EQ(session().lastResult()->text, spoken) << "kept for the comparison line";

        // The panel goes before the next one is added, since the widgets are found by key, and the
        // sounds are cleared so that each case counts from zero.
        delete panel;
        sounds.clear();
        host.answer("isAccessibilityTrusted", true);
        // This also replaces the handler from pasteIntoMemo(), so in the later cases the host
        // reports success without touching the memo.
        host.answer("paste", true);
    }
}

TEST_F(Practice, ASuccessWithoutPolishingOffersItAndTurningItOnSaysSoUntilTheNextAttempt) {
    // With a key already stored, the offer can switch polishing on without asking for one.
    keychain.items[apiKeyStorageKey(ApiProvider::openai)] = "sk-test";
    openPanel({{"engine", {{"refine", "noop"}}}});
    pasteIntoMemo();
    audio.dbfs = -20;
    keyDown();
    keyUp();
    waitForVerdict();
    EXPECT_EQ(panel->noticeKey(), "tryit.refineOff");
    auto* offer = find<Notice>("tryit.refineOff");
    auto* turnOn = offer->findChild<QAbstractButton*>();
    ASSERT_NE(turnOn, nullptr);
    EXPECT_EQ(turnOn->text(), "Turn on Refine");
    QTest::mouseClick(turnOn, Qt::LeftButton, {}, turnOn->rect().center());
    // The change of settings finishes asynchronously, so the notice is waited for and not read
    // right after the click.
    ASSERT_TRUE(eventually([&] { return panel->noticeKey() == "tryit.refineOn"; }));
    EXPECT_EQ(member(savedSettings(), "engine")["refine"], "openai");
    EXPECT_EQ(keyDialogs, 0);

    keyDown();
    EXPECT_EQ(panel->noticeKey(), "");
}

TEST_F(Practice, APolishedSuccessSaysWhatWasSaidUnderIt) {
    HttpPeer openAi;
    openAi.on("POST /chat/completions", chatReply("The quick brown fox jumps over the lazy dog."));
    // Points the polishing request at the local peer. It is in place before openPanel() starts the
    // controller.
    const ScopedEnvironment openAiAtHome("TOVRIN_OPENAI_BASE_URL", openAi.url());
    keychain.items[apiKeyStorageKey(ApiProvider::openai)] = "sk-test";
    openPanel({{"aiConsent", "granted"}, {"engine", {{"refine", "openai"}}}});
    pasteIntoMemo();
    audio.dbfs = -20;
    keyDown();
    keyUp();
    waitForVerdict();
    EXPECT_EQ(memoText(), "The quick brown fox jumps over the lazy dog.");
    EXPECT_EQ(panel->noticeKey(), "tryit.hint.success");
    auto* compare = find<Text>("tryit.compare");
    EXPECT_TRUE(compare->isVisible());
    EXPECT_EQ(compare->text(), "What you said  " + spoken);
    EXPECT_EQ(compare->highlighted(), "What you said");

    // A failure hides it again.
    keyDown();
    // Held for 100 ms, too short to count as a dictation, so the attempt fails. The same text
    // widget is hidden and not replaced, which is why the pointer from above still serves.
    keyUp(100ms);
    waitForVerdict();
    EXPECT_FALSE(compare->isVisible());
}

TEST_F(Practice, TurningPolishingOnWithoutAKeyAsksForOneAndChangesNothing) {
    openPanel({{"engine", {{"refine", "noop"}}}});
    pasteIntoMemo();
    audio.dbfs = -20;
    keyDown();
    keyUp();
    waitForVerdict();
    panel->turnOnRefine();
    settle();
    // The key is asked for once, while the saved engine and the offer stay as they were, so the
    // user can try again after entering a key.
    EXPECT_EQ(keyDialogs, 1);
    EXPECT_EQ(member(savedSettings(), "engine")["refine"], "noop");
    EXPECT_EQ(panel->noticeKey(), "tryit.refineOff");
}

TEST_F(Practice, AWorkingStatusOnceShownStaysHalfASecond) {
    openPanel();
    pasteIntoMemo();
    audio.dbfs = -20;
    // Holds recognition open until complete() is called, so the test decides how long the work
    // takes. It has to be set before the key is released.
    whisper->gate = SharedResult<>();
    keyDown();
    keyUp();
    EXPECT_EQ(session().phase(), TryPhase::working);
    EXPECT_EQ(statusText(), currentLocalizations().receivingStatus());
    // Counted from the release: the working status appears at 400 ms, recognition ends at 500, and
    // the status has to stay until 900. Hence it is still shown after the 399 ms below and gone 1
    // ms later, with success following within 600 ms more.
    clock.advance(400ms);
    EXPECT_TRUE(session().workingShown());
    EXPECT_EQ(statusText(), "Polishing it");
    EXPECT_TRUE(isShown("tryit.waiting"));
    clock.advance(100ms);
    whisper->gate->complete();
    // The controller is already idle here, so it is the session alone that holds the working
    // phase.
    ASSERT_TRUE(eventually([&] { return controller.dictationState() == IndicatorState::idle; }));
    settle();
    EXPECT_EQ(session().phase(), TryPhase::working) << "shown for 100 ms so far";
    clock.advance(399ms);
    EXPECT_TRUE(session().workingShown());
    clock.advance(1ms);
    EXPECT_FALSE(session().workingShown());
    clock.advance(600ms);
    EXPECT_EQ(session().phase(), TryPhase::success);
}

TEST_F(Practice, ADroppedRecordingIsSilenceOrNothingHeard) {
    openPanel();
    // The default level is silence, so this short attempt is blamed on the microphone. The second
    // one has sound.
    keyDown();
    keyUp(100ms);
    waitForVerdict();
    EXPECT_EQ(session().failure(), TryFail::micSilent);
    EXPECT_EQ(find<Notice>("tryit.hint.micSilent")->tone(), BannerTone::error);

    audio.dbfs = -20;
    keyDown();
    // Gives the session time to see the level before the release. 50 + 100 ms is still too short a
    // recording, but as sound was heard the failure is cancelled and not micSilent.
    clock.advance(50ms);
    keyUp(100ms);
    waitForVerdict();
    EXPECT_EQ(session().failure(), TryFail::cancelled);
    EXPECT_EQ(find<Notice>("tryit.hint.cancelled")->text()->text(), "Didn't hear anything. Try again?");
}

TEST_F(Practice, AStartThatFailsWhileIdleIsReportedOnceWithTheControllersWords) {
    openPanel();
    audio.startFailure = "the device is busy";
    keyDown();
    settle();
    EXPECT_EQ(session().failure(), TryFail::error);
    ASSERT_TRUE(controller.errorMessage());
    EXPECT_EQ(session().message(), controller.errorMessage());
    EXPECT_EQ(find<Notice>("tryit.hint.error")->text()->text(), *controller.errorMessage());

    int notifications = 0;
    session().addListener(&window, [&] { ++notifications; });
    // The controller still carries the error, so a listener that did not compare it with the last
    // one reported would report it again.
    controller.notifyListeners();
    EXPECT_EQ(notifications, 0) << "the same message is not reported again";
}

TEST_F(Practice, PreviewsReplaceEachOtherAtTheCaretAndTheFinalTextTakesTheirPlace) {
    openPanel();
    pasteIntoMemo();
    panel->memo()->setPlainText("Dear Sam, . Bye");
    QTextCursor caret = panel->memo()->textCursor();
    // "Dear Sam, " has ten characters, so the caret stands just before the full stop.
    caret.setPosition(10);
    panel->memo()->setTextCursor(caret);
    audio.dbfs = -20;
    keyDown();

    // The blanks around a preview are trimmed; the text shows one space before "the" and none
    // before the full stop.
    controller.tryItTranscript.set(TryItTranscript{"  the quick ", true});
    EXPECT_EQ(memoText(), "Dear Sam, the quick. Bye");
    EXPECT_TRUE(panel->memoText().dimsLiveRange());
    controller.tryItTranscript.set(TryItTranscript{"the quick brown", true});
    EXPECT_EQ(memoText(), "Dear Sam, the quick brown. Bye");
    // The start at 10 plus the 15 characters of "the quick brown": the caret follows the end of
    // the preview.
    EXPECT_EQ(panel->memo()->textCursor().position(), 25);
    controller.tryItTranscript.set(TryItTranscript{" ", true});
    EXPECT_EQ(memoText(), "Dear Sam, the quick brown. Bye") << "an empty preview changes nothing";

    keyUp();
    waitForVerdict();
    // The host's paste inserts at the caret, so the preview must be out of the way by then or the
    // sentence would stand there twice.
    EXPECT_EQ(memoText(), "Dear Sam, " + spoken + ". Bye");
    EXPECT_FALSE(panel->memoText().liveRange());
    EXPECT_EQ(session().phase(), TryPhase::success);
    EXPECT_FALSE(session().landedByPanel());
}

TEST_F(Practice, WhatTheUserTypedStaysUndoableThroughTheLiveTranscript) {
    openPanel();
    pasteIntoMemo();
    QTest::keyClicks(panel->memo(), "Dear Sam ");
    panel->memo()->insertPlainText("😀, ");
    audio.dbfs = -20;
    keyDown();
    controller.tryItTranscript.set(TryItTranscript{"the 😀 quick", true});
    // The two emoji share their first UTF-16 unit and differ in the second. An update that
    // replaces just the changed part must not cut between them.
    controller.tryItTranscript.set(TryItTranscript{"the 😃 quick brown", true});
    EXPECT_EQ(memoText(), "Dear Sam 😀, the 😃 quick brown");
    EXPECT_TRUE(panel->memo()->document()->isUndoAvailable());
    keyUp();
    waitForVerdict();
    EXPECT_EQ(memoText(), "Dear Sam 😀, " + spoken);
    // A single undo removes the final text and leaves no preview behind, so the live updates add
    // no undo steps of their own.
    panel->memo()->undo();
    EXPECT_EQ(memoText(), "Dear Sam 😀, ") << "the dictation is taken back, the typing stays";
}

TEST_F(Practice, TheLiveRangeIsDimmedOnlyWhileItIsAPreviewInsideTheText) {
    openPanel();
    LiveTextController& live = panel->memoText();
    panel->memo()->setPlainText("hello world");
    // Positions 6 to 11 are "world", the end of an 11-character text.
    live.setLive(TextRange{6, 11}, true);
    EXPECT_TRUE(live.dimsLiveRange());
    EXPECT_EQ(panel->memo()->extraSelections().size(), 1);
    EXPECT_NEAR(panel->memo()->extraSelections().front().format.foreground().color().alphaF(), 0.45, 0.01);
    // An empty range, and one that runs past the end of the text. Neither may be dimmed, and the
    // selection from the call before has to go.
    for (const std::optional<TextRange> range :
         {std::optional(TextRange{6, 6}), std::optional(TextRange{6, 20})}) {
        live.setLive(range, true);
        EXPECT_FALSE(live.dimsLiveRange());
        EXPECT_TRUE(panel->memo()->extraSelections().isEmpty());
    }
    live.setLive(TextRange{6, 11}, false);
    EXPECT_TRUE(panel->memo()->extraSelections().isEmpty());
}

TEST_F(Practice, ClosingItInMidDictationLeavesNothingBehind) {
    openPanel();
    keyDown();
    controller.tryItTranscript.set(TryItTranscript{"half a sen", true});
    // Becomes null when the session is destroyed, which shows that it goes with its panel.
    const QPointer<TryItSession> watched(&session());
    // Makes sure that timers are really running at the deletion; otherwise the test would prove
    // nothing about them.
    EXPECT_GT(session().pendingTimers(), 0U);
    delete panel;
    EXPECT_FALSE(watched);
    EXPECT_TRUE(controller.tryItHook == nullptr);
    EXPECT_EQ(controller.tryItTranscript.value(), std::nullopt);
    // The recording belongs to the controller and outlives the panel, so the release still ends it
    // in the normal way.
    keyUp();
    ASSERT_TRUE(eventually([&] { return controller.dictationState() == IndicatorState::idle; }));
    EXPECT_EQ(controller.history().size(), 1) << "the dictation itself lands as usual";
}

} // namespace
} // namespace tovrin::test

namespace tovrin::test {
namespace {

TEST_F(OnboardingTest, TheStartOfARecordingSilencesAnyClipFirst) {
    begin();
    // A voice sample, as the voice page plays it: the system's player, holding the program's audio.
    SystemGuideVoicePlayer sample([](const Command&) { return startProcess(Command{"sleep", {"100"}}); });
    spawn(sample.play("assets/voices/preview/nira.wav"));
    ASSERT_TRUE(eventually([&] { return sample.currentClip().value().has_value(); }));
    keyDown();
    EXPECT_TRUE(controller.isRecording());
    // Read with no settling in between: the clip has to be stopped by the time the key event
    // returns, before the microphone could pick it up.
    EXPECT_EQ(sample.currentClip().value(), std::nullopt);
    EXPECT_FALSE(AudioFocus::instance().anyActive());
}

} // namespace
} // namespace tovrin::test
