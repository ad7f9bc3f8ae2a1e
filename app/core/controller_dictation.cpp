// One dictation at a time: the hold key starts and stops it, and its result is shown, kept and learned.
#include "app/core/app_controller.h"

#include "app/dictation/polish/learning.h"
#include "app/dictation/polish/refiner.h"
#include "app/dictation/polish/rewrite_engine.h"
#include "app/l10n/localizations.h"

#include <QScopeGuard>

#include <cmath>

namespace tovrin {
namespace {

// Turns hold-key events into one recording at a time and carries its result on to pasting, history
// and learning. Key events queue on pendingChain_, so a release is handled after the press before
// it. A start builds a pipeline and keeps it in recordingPipeline_; a stop moves it to
// runningPipeline_ while its text is being made, then clears that too. These two pointers decide
// what a stop or a cancel can act on, while dictationState_ is what listeners are told.
QString indicatorLabel(IndicatorState state) {
    const AppLocalizations& t = currentLocalizations();
    switch (state) {
    case IndicatorState::idle: return {};
    case IndicatorState::recording: return t.listening();
    case IndicatorState::processing: return t.processing();
    case IndicatorState::done: return t.done();
    case IndicatorState::failed: return t.couldNotPolishPasted();
    }
    return {};
}

} // namespace

void AppController::handleHotkeyEvent(bool down) {
    // Set ahead of the early returns, because ensureMicrophonePermission reads it later to learn
    // whether the key is still held.
    hotkeyDown.set(down);
    // While the onboarding practice is open, the key is for its memo, not for another test field.
    if (dictationEnabled && captureHook && !tryItHook && captureHook(down))
        return;
    // In own field mode the key is ignored, so letting it go cannot stop a recording that the test
    // field started.
    if (ownFieldMode_ || !settings_)
        return;
    // This comes before the dictationEnabled check, so a press counts as a test of the key even
    // while dictation is off.
    if (down && !settings_->hotkeyTested)
        spawn(applySettings(settings_->copyWith([](Settings& next) { next.hotkeyTested = true; })));
    // After a quick tap the release waits here until the start has run, then finds
    // recordingPipeline_ set and can stop it. Outside the chain it could come too early and leave
    // the recording running.
    if (dictationEnabled)
        spawn(pendingChain_.run([this, down] { return onHotkey(down); }));
}

// In toggle mode a release does nothing and a press flips on recordingPipeline_. A press after a
// failed start therefore starts again, since that start left no pipeline behind.
Task<> AppController::onHotkey(bool down) {
    if (toggleMode) {
        if (!down)
            co_return;
        if (recordingPipeline_)
            co_await stopDictation();
        else
            co_await startDictation();
    } else if (down) {
        co_await startDictation();
    } else {
        // After a start that was refused or failed this finds no recording and returns at once, so
        // the release needs no check of its own.
        co_await stopDictation();
    }
}

// Does nothing while a dictation is under way, so a repeated call leaves the current one as it is.
// A given context marks a dictation into the program's own field, which needs no accessibility
// trust.
Task<> AppController::startDictation(std::optional<DictationContext> context) {
    if (isDictating() || recordingPipeline_)
        co_return;
    isStarting_ = true;
    {
        // Also when the task is dropped half-way.
        const auto cleared = qScopeGuard([this] { isStarting_ = false; });
        // The guard's block ends right after this call, so isStarting_ is already false when the
        // notification below goes out.
        co_await runStart(std::move(context));
    }
    // A start that ended without a recording has notified while it was still under way; the listeners
    // (the page's error notice, the test field's microphone button) must also see it end.
    if (!recordingPipeline_)
        notifyListeners();
}

// Checks the engine and the permissions before it builds a pipeline. An early co_return leaves
// recordingPipeline_ null, and that is how startDictation and startFieldDictation see that nothing
// was started.
Task<> AppController::runStart(std::optional<DictationContext> context) {
    const AppLocalizations& t = currentLocalizations();
    try {
        if (beforeRecording) {
            // The copy keeps the callable alive across the await, even if beforeRecording is
            // replaced in the meantime.
            const auto before = beforeRecording;
            co_await before();
        }
        const std::shared_ptr<SpeechEngine> engine = speechEngine();
        if (!engine) {
            // Without ignoreFailure, an indicator that cannot be shown would jump to the catch
            // below, skip the settings window and report a recording error instead of the missing
            // engine.
            co_await ignoreFailure(showIndicator(IndicatorState::failed, localEngineStatusText()));
            // While the model is on its way, the status says so and the window has nothing to add.
            const ModelDownloadPhase phase =
                modelManager_ ? modelManager_->phase() : ModelDownloadPhase::idle;
            if (phase != ModelDownloadPhase::downloading && phase != ModelDownloadPhase::verifying &&
                !ownFieldMode_)
                openSettingsWindow();
            co_return;
        }
        if (!co_await ensureMicrophonePermission(context.has_value()))
            co_return;
        const std::shared_ptr<DictationPipeline> pipeline = co_await buildPipeline(engine);
        spawn(soundEffects().play(Sfx::txStart));
        tryItTranscript.set(std::nullopt);
        co_await pipeline->startRecording(context);
        // Set after startRecording has succeeded. If that throws, there is no pipeline here that a
        // later stop or cancel could take for a running recording.
        recordingPipeline_ = pipeline;
        // The start is over: its one notification says so along with the recording.
        isStarting_ = false;
        setDictationState(IndicatorState::recording);
        startLevelMeter();
        schedulePreview(pipeline);
    } catch (const std::exception& error) {
        failDictation(t.couldNotStartRecording(errorText(error)), t.couldNotStartDictation());
    }
}

// Answers whether recording may begin. The microphone must be authorized, and accessibility must
// be trusted too unless the text goes to the own field. With status "authorized" and trusted
// false, ownField true gives true, while ownField false shows the accessibility label, opens the
// settings and gives false.
Task<bool> AppController::ensureMicrophonePermission(bool ownField) {
    QString status = co_await bridge_.microphoneStatus();
    bool requested = false;
    if (status == "notDetermined") {
        co_await bridge_.requestMicrophone();
        requested = true;
        // Asked again after the prompt, because the request's own reply is not used and the first
        // status is out of date by now.
        status = co_await bridge_.microphoneStatus();
    }
    const bool trusted = co_await bridge_.isAccessibilityTrusted(false);
    // The fields mirror what the host last said, and listeners hear of it when one of the two has
    // changed, not on every start.
    if (status != microphoneStatus_ || trusted != accessibilityTrusted_) {
        microphoneStatus_ = status;
        accessibilityTrusted_ = trusted;
        notifyListeners();
    }
    if (status == "authorized" && (ownField || trusted)) {
        // After a prompt, a held key that was let go meanwhile means the user no longer wants to speak.
        if (requested && !ownField && !toggleMode)
            co_return hotkeyDown.value();
        co_return true;
    }
    const AppLocalizations& t = currentLocalizations();
    const QString label =
        status == "authorized" ? t.permissionNeededAccessibility() : t.permissionNeededMicrophone();
    co_await showIndicator(IndicatorState::failed, label);
    openSettingsWindow();
    co_return false;
}

Task<std::shared_ptr<DictationPipeline>> AppController::buildPipeline(std::shared_ptr<SpeechEngine> engine) {
    // A copy taken before the awaits, so that tone rules, dictionary, language and whisper mode
    // belong to one moment even if settings are applied while the refiner is being built.
    const Settings current = settings();
    std::shared_ptr<Refiner> refiner = co_await buildRefiner();
    std::shared_ptr<RewriteEngine> rewriter = co_await buildRewriteEngine();
    const auto target = std::make_shared<InsertionTarget>(bridge_.channel());
    PipelineSetup setup;
    // The pipeline borrows the recorder, the clock and, through its callbacks, this controller.
    // All three must outlive it, although the pipeline itself is shared.
    setup.recorder = &recorder_;
    setup.speechEngine = std::move(engine);
    setup.refiner = std::move(refiner);
    // One object both gives the context and takes the paste.
    setup.contextSource = target;
    setup.inserter = target;
    setup.toneRules = current.toneRules;
    setup.dictionary = current.dictionary;
    setup.language = current.language;
    setup.whisperMode = current.whisperMode;
    // With a translation the raw and the final text are in different languages, so their
    // differences are not corrections to learn from.
    setup.learnsFromCorrections = !current.translateTo;
    setup.onRawText = [this](const QString& text) { publishRawTranscript(text); };
    setup.beforePaste = [this] { return beforePaste(); };
    if (rewriter)
        setup.rewrite = asRewriteFunction(std::move(rewriter));
    setup.log = [this](const QString& line) { log(line); };
    setup.tempDir = temporaryFolder_;
    setup.clock = &clock_;
    co_return std::make_shared<DictationPipeline>(std::move(setup));
}

// Returns nothing when no recording runs. With paste false the text is still made and returned,
// and outside own field mode it is kept in the history as well.
Task<std::optional<PipelineResult>> AppController::stopDictation(bool paste) {
    if (!recordingPipeline_)
        co_return std::nullopt;
    // Emptied before the first await, so that a second stop, or a preview that is still running,
    // sees this recording as over.
    const std::shared_ptr<DictationPipeline> pipeline = std::exchange(recordingPipeline_, nullptr);
    stopPreview();
    Task<> levelStopped = stopLevelMeter();
    runningPipeline_ = pipeline;
    setDictationState(IndicatorState::processing);
    // Both values are fixed before the awaits, since cancelOwnFieldDictation can clear
    // ownFieldMode_ while the pipeline finishes. Read later, the flag could let a test dictation
    // into the history.
    const bool doPaste = paste && !ownFieldMode_;
    const bool keepHistory = !ownFieldMode_;
    const AppLocalizations& t = currentLocalizations();

    std::optional<PipelineResult> result;
    std::optional<QString> failedLabel;
    try {
        Task<std::optional<PipelineResult>> finished = pipeline->finish(doPaste);
        co_await levelStopped;
        result = co_await finished;
        if (result) {
            lastResult_ = result;
            ++resultNumber_;
            // A failed rewrite pastes nothing, so it must not say that the original was pasted.
            if (!result->polishError)
                errorMessage_.reset();
            else if (result->rewrite)
                errorMessage_ = t.dictationFailed(*result->polishError);
            else
                errorMessage_ = t.couldNotPolishPastedError(*result->polishError);
            if (keepHistory) {
                recordHistory(*result);
                if (pipeline->learnsFromCorrections())
                    spawn(learnFromResult(*result));
            }
            QStringList timings;
            for (const StageTiming& timing : result->timings)
                timings << timing.toString();
            log("합계 " + QString::number(inMilliseconds(result->totalTime())) + "ms — " +
                timings.join(", "));
        }
    } catch (const std::exception& error) {
        errorMessage_ = t.dictationFailed(errorText(error));
        log(*errorMessage_);
        notifyListeners();
        failedLabel = t.couldNotCatchThat();
    }

    // Also reached after a caught error, so that a later cancel goes through the chain instead of
    // to a pipeline that has ended.
    runningPipeline_ = nullptr;
    // The order of the branches decides what is shown: an error first, then a cancelled or empty
    // result, which goes idle without a label, then a refused paste, then success. A result with
    // text, pasted false and a polishError thus shows the paste label, which also replaces the
    // polishing message in errorMessage_.
    IndicatorState shown = IndicatorState::failed;
    QString label;
    if (failedLabel) {
        label = *failedLabel;
    } else if (!result || result->cancelReason || result->text.isEmpty()) {
        shown = IndicatorState::idle;
    } else if (doPaste && !result->pasted) {
        // Without trust the host refuses every paste, and the user has to grant it, not move the caret.
        co_await ignoreFailure(refreshPermissions());
        label = accessibilityTrusted_ ? t.cannotPasteHere() : t.permissionNeededAccessibility();
        errorMessage_ = label;
    } else if (!doPaste || !result->polishError) {
        // The sound confirms a paste, so a dictation that merely returns its text stays silent.
        if (doPaste)
            spawn(soundEffects().play(Sfx::roger));
        shown = IndicatorState::done;
        label = indicatorLabel(shown);
    } else {
        // The text was pasted here although polishing failed, so shown keeps its initial failed
        // value.
        label = t.couldNotPolishPasted();
    }
    tryItTranscript.set(std::nullopt);
    // The state goes back to idle at once, while the indicator is told separately how the
    // dictation ended.
    setDictationState(IndicatorState::idle, shown, label);
    co_return result;
}

Task<bool> AppController::cancelDictation() {
    // The stop holds the chain until its pipeline ends, so a cancel of the processing goes around it.
    if (runningPipeline_)
        co_return runningPipeline_->cancel();
    co_return co_await pendingChain_.run([this]() -> Task<bool> {
        // Checked inside the chain, because a stop queued earlier may have taken the recording by
        // the time this runs.
        if (!recordingPipeline_)
            co_return false;
        const std::shared_ptr<DictationPipeline> pipeline = std::exchange(recordingPipeline_, nullptr);
        // Cleared here too, for callers that do not come through cancelOwnFieldDictation;
        // otherwise handleHotkeyEvent would go on ignoring the key.
        ownFieldMode_ = false;
        stopPreview();
        tryItTranscript.set(std::nullopt);
        co_await stopLevelMeter();
        try {
            // A failure is just logged: recordingPipeline_ has already been given up, so the state
            // has to return to idle either way.
            co_await pipeline->discardRecording();
        } catch (const std::exception& error) {
            log("녹음 취소 실패: " + errorText(error));
        }
        setDictationState(IndicatorState::idle);
        co_return true;
    });
}

// The indicator may differ from the state, and a missing label falls back to the indicator's own
// text. State idle with shown done and no label stores idle but displays the done text. The
// indicator call is not waited for and its failure is dropped, so it cannot hold up a dictation.
void AppController::setDictationState(IndicatorState state, std::optional<IndicatorState> shown,
                                      const std::optional<QString>& label) {
    dictationState_ = state;
    const IndicatorState indicator = shown.value_or(state);
    spawn(ignoreFailure(showIndicator(indicator, label.value_or(indicatorLabel(indicator)))));
    notifyListeners();
}

Task<> AppController::showIndicator(IndicatorState state, const QString& label) {
    return bridge_.showIndicator(state, label);
}

// Leaves dictationState_ as it is. The full message goes to errorMessage_ and the log, the short
// label to the indicator.
void AppController::failDictation(const QString& message, const QString& label) {
    errorMessage_ = message;
    log(message);
    notifyListeners();
    spawn(ignoreFailure(showIndicator(IndicatorState::failed, label)));
}

QString AppController::localEngineStatusText() const {
    const AppLocalizations& t = currentLocalizations();
    const ModelDownloadPhase phase = modelManager_ ? modelManager_->phase() : ModelDownloadPhase::idle;
    if (phase == ModelDownloadPhase::verifying)
        return t.checkingDictationFile();
    if (phase == ModelDownloadPhase::downloading) {
        const qint64 expected = modelManager_->expectedSize();
        // An expected size below 1 counts as no progress, which avoids a division by zero, and the
        // clamp covers more bytes than expected. Rounding down keeps 100 for the complete file:
        // 995 of 1000 bytes show as 99.
        const double progress =
            expected < 1 ? 0
                         : std::clamp(double(modelManager_->receivedBytes()) / double(expected), 0.0, 1.0);
        return t.downloadingOfflineDictation(static_cast<qint64>(std::floor(progress * 100)));
    }
    // When no issue is recorded, the text asks for the model file.
    return localEngineSettings().issue.value_or(DictationIssue::model) == DictationIssue::executable
               ? t.checkPathDictationExecutable()
               : t.dictationFileNeeded();
}

void AppController::recordHistory(const PipelineResult& result) {
    // Text dictated into a secure context leaves no entry, neither in memory nor on disk.
    if (result.context.secure)
        return;
    addHistoryEntry({
        .time = clock_.now(),
        .rawText = result.rawText,
        .text = result.text,
        .appName = result.context.appName,
        .toneId = result.toneId,
        .polishError = result.polishError,
        .duration = std::chrono::duration_cast<std::chrono::milliseconds>(result.totalTime()),
    });
}

// Takes the result by value, because the task is spawned and may still run when the caller's
// result is gone.
Task<> AppController::learnFromResult(PipelineResult result) {
    if (!settings_)
        co_return;
    const Settings current = *settings_;
    // A rewrite's instruction and the rewritten selection are different texts, not two spellings of one.
    if (current.translateTo || result.polishError || result.text == result.rawText || result.context.secure ||
        result.rewrite)
        co_return;
    // Terms that the pipeline brought along come first; the two texts are compared when it has
    // none.
    const QList<LearnedTerm> learned =
        result.learned.isEmpty() ? learnCorrections(result.rawText, result.text) : result.learned;
    if (learned.isEmpty())
        co_return;
    const Settings next = withLearnedTerms(current, learned);
    // Terms that change nothing cause no save and no notification.
    if (next != current)
        co_await applySettings(next);
}

void AppController::startLevelMeter() {
    // Levels are sent without waiting for the host, and a failed one is dropped, since the next
    // replaces it.
    levelSubscription_ =
        recorder_.levels([this](double level) { spawn(ignoreFailure(bridge_.sendIndicatorLevel(level))); });
}

// The subscription ends during the call itself, not when the task is awaited, so stopDictation can
// await it later without more levels coming in.
Task<> AppController::stopLevelMeter() {
    levelSubscription_.cancel();
    return completed();
}

} // namespace tovrin
