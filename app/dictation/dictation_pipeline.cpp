/*
 * Carries a dictation from the start of recording to the pasted text. startRecording opens a
 * recording and asks for the context; finish closes it, spawns work and waits for a shared answer;
 * work calls run, which checks, transcribes, polishes and pastes. A cancel may settle that answer
 * before the run does. The coroutines hold the State by shared pointer and so can outlive the
 * DictationPipeline. While they wait, another call may close the recording or open a new one, so
 * they compare the path or handle again afterwards.
 */
#include "app/dictation/dictation_pipeline.h"

#include "app/dictation/checks/audio_checks.h"
#include "app/dictation/checks/transcript_validation.h"
#include "app/dictation/polish/learning.h"
#include "app/dictation/preview_transcriber.h"
#include "app/dictation/speech/transcription_prompt.h"
#include "app/platform/folders.h"
#include "toolkit/files.h"
#include "toolkit/text.h"

#include <QFile>
#include <QTemporaryDir>

namespace tovrin {

// Shared by the pipeline object and its coroutines. The setup must stay declared first, because
// the gate, the folder and the preview engine are initialized from it.
struct DictationPipeline::State {
    explicit State(PipelineSetup parts)
        : setup(std::move(parts)),
          gate(setup.gate.value_or(setup.whisperMode ? whisperModeVoiceGate : normalVoiceGate)),
          tempDir(setup.tempDir ? *setup.tempDir : temporaryFolder()),
          preview(previewTranscriberOf(setup.speechEngine)) {}

    void log(const QString& line) const {
        if (setup.log)
            setup.log(line);
    }

    Clock& clock() const { return *setup.clock; }

    const PipelineSetup setup;
    // A gate given in the setup wins over the choice by whisper mode.
    const VoiceGateConfig gate;
    const QString tempDir;
    const std::shared_ptr<PreviewTranscriber> preview;

    // Set exactly while a recording is open, which is what isRecording reports.
    std::optional<QString> recordingPath;
    // Belongs to the open recording; finish moves it into the run.
    std::optional<SharedResult<DictationContext>> contextFuture;
    // On the monotonic clock, so a change of the system time does not distort the length.
    Duration recordingStartedAt{};

    /// Of the run that `finish` waits for, and the answer that a cancel gives it.
    std::shared_ptr<CancelHandle> cancelHandle;
    std::optional<SharedResult<std::optional<PipelineResult>>> runAnswer;
};

namespace {

using State = DictationPipeline::State;
using StatePointer = std::shared_ptr<State>;

QString milliseconds(Duration duration) {
    return QString::number(inMilliseconds(duration));
}

// A null handle means that the run cannot be cancelled.
void throwIfCancelled(const std::shared_ptr<CancelHandle>& handle) {
    if (handle && handle->isCancelled())
        throw PipelineCancelled();
}

/// The file may be gone already, which is what was wanted.
void deleteRecording(const QString& path) {
    QFile::remove(path);
}

std::optional<QByteArray> readRecording(const QString& path) {
    try {
        return readFile(path);
    } catch (const FileSystemError&) {
        // An unreadable recording has no statistics, but that alone does not stop the run.
        return std::nullopt;
    }
}

std::optional<AudioStats> measureRecording(const VoiceGateConfig& gate, const QString& path) {
    const std::optional<QByteArray> wav = readRecording(path);
    return wav ? measureSpeech(gate, *wav) : std::nullopt;
}

VoiceGateVerdict preCheckRecording(const VoiceGateConfig& gate, Duration recordDuration,
                                   const std::optional<AudioStats>& stats) {
    if (recordDuration < gate.minRecording)
        return VoiceGateVerdict::cancel(SpeechCancel::tooShort, milliseconds(recordDuration) + "ms");
    // Without statistics the energy check is skipped, so audio in a format that measureSpeech
    // cannot read still reaches the engine.
    if (stats && stats->voiced < gate.minVoiced)
        return VoiceGateVerdict::cancel(SpeechCancel::noSpeechEnergy, stats->toString());
    return {};
}

PipelineResult cancelledResult(const State& state, const VoiceGateVerdict& verdict,
                               QList<StageTiming> timings, DictationContext context) {
    state.log("받아쓰기 취소 — " + verdict.toString());
    // The result has a reason and no text, whereas a cancel by the user gives no result at all.
    return {.timings = std::move(timings), .context = std::move(context), .cancelReason = verdict.reason};
}

QString learnedText(const QList<LearnedTerm>& learned) {
    QStringList pairs;
    for (const LearnedTerm& term : learned)
        pairs.append(term.heard + "→" + term.canonical);
    return pairs.join(", ");
}

// A failure here costs the context, not the dictation: the run goes on with an empty one.
Task<DictationContext> collectContext(StatePointer state) {
    try {
        if (state->setup.contextSource)
            co_return co_await state->setup.contextSource->getContext();
    } catch (const std::exception& error) {
        state->log("문맥 수집 실패: " + errorText(error));
    }
    co_return DictationContext{};
}

/// Transcribes a louder copy of a quiet recording, in a working folder of its own that goes with it.
Task<TranscriptionResult> transcribeLouder(StatePointer state, std::shared_ptr<CancelHandle> handle,
                                           QString recordingPath, std::optional<QString> prompt) {
    const PipelineSetup& setup = state->setup;
    const std::optional<QByteArray> wav = readRecording(recordingPath);
    const QByteArray louder = wav ? normalizeWavPeak(*wav) : QByteArray();
    // A file that could not be read, or that needed no raising, goes to the engine under its own
    // path.
    if (!wav || louder.isSharedWith(*wav) || louder == *wav)
        co_return co_await transcribeStep(setup.speechEngine, recordingPath, setup.language, prompt);

    // Lives in the coroutine frame, so the copy stays on disk until the awaited transcription is
    // over and is then deleted, also after an exception.
    const QTemporaryDir folder(state->tempDir + "/brisko_whisper_XXXXXX");
    if (!folder.isValid())
        throw FileSystemError("Cannot create a working folder", state->tempDir, folder.errorString());
    const QString copy = folder.filePath("audio.wav");
    writeFile(copy, louder);
    // Last chance to stop before the engine is put to work.
    throwIfCancelled(handle);
    co_return co_await transcribeStep(setup.speechEngine, copy, setup.language, prompt);
}

Task<PipelineResult> run(StatePointer state, std::shared_ptr<CancelHandle> handle, QString recordingPath,
                         DictationContext context, Duration recordDuration, PipelineRunOptions options) {
    const PipelineSetup& setup = state->setup;
    // Without a paste there is nothing to hold back, so the run drops its handle and the later
    // checks let it go on to the end.
    if (!options.paste)
        handle.reset();
    QList<StageTiming> timings = std::move(options.timings);
    Stopwatch stage(state->clock());

    const std::optional<AudioStats> stats = measureRecording(state->gate, recordingPath);
    const VoiceGateVerdict recordingVerdict = preCheckRecording(state->gate, recordDuration, stats);
    timings.append({"prep", stage.elapsed()});
    if (recordingVerdict.reason)
        co_return cancelledResult(*state, recordingVerdict, std::move(timings), std::move(context));

    stage.restart();
    // Tested after the recording check, so a recording that is too short is cancelled normally
    // even without an engine.
    if (!setup.speechEngine)
        throw EngineException("dictation", "No speech engine");
    // The separate prompt context affects the prompt alone; tone, rewrite and polish still use
    // `context`.
    const std::optional<QString> prompt =
        setup.speechEngine->acceptsPrompt()
            ? buildTranscriptionPrompt(options.promptContext.value_or(context), setup.dictionary,
                                       setup.language)
            : std::nullopt;
    const TranscriptionResult transcript =
        setup.whisperMode && options.normalize
            ? co_await transcribeLouder(state, handle, recordingPath, prompt)
            : co_await transcribeStep(setup.speechEngine, recordingPath, setup.language, prompt);
    // The engine may have taken long, and a cancel in the meantime must keep the words from going
    // further.
    throwIfCancelled(handle);
    timings.append({"stt", stage.elapsed()});

    // Judged with the same prompt that the engine was given, so that an echo of it can be
    // recognized.
    const VoiceGateVerdict verdict =
        validateTranscript(state->gate, transcript.text, prompt, transcript.segments, stats);
    if (verdict.reason)
        co_return cancelledResult(*state, verdict, std::move(timings), std::move(context));

    PipelineResult result{.rawText = applyReplacements(verdict.text, setup.dictionary)};
    // Refers into `result`, so rawText must not change from here on.
    const QString& raw = result.rawText;
    state->log("STT " + milliseconds(timings.last().duration) +
               "ms: " + QString::number(codePointCount(raw)) + "자");
    if (!raw.isEmpty() && setup.onRawText) {
        // Showing the raw text is an extra, so an error in the callback is logged and the run
        // continues.
        try {
            setup.onRawText(raw);
        } catch (const std::exception& error) {
            state->log("원문 표시 실패: " + errorText(error));
        }
    }

    const ToneProfile tone = toneFor(setup.toneRules, context);
    result.toneId = tone.id;
    const QString selection = context.selectedText.value_or(QString());
    // A selection of nothing but white space has nothing to rewrite, so the words are dictated over it.
    if (setup.rewrite && !isBlank(selection) && !raw.isEmpty()) {
        // The spoken words are an instruction for the selected text here, not text to insert.
        result.rewrite = true;
        stage.restart();
        try {
            result.text = co_await setup.rewrite(RewriteRequest{.instruction = raw,
                                                                .before = context.textBeforeCursor,
                                                                .selected = selection,
                                                                .app = context.appName});
        } catch (const PipelineCancelled&) {
            // Caught ahead of the general handler, so that a cancel ends the run and does not
            // count as a failed rewrite.
            throw;
        } catch (const std::exception& error) {
            result.polishError = errorText(error);
            // Unlike a failed polish, this does not fall back to the raw words: pasting the
            // instruction would overwrite the selection. Empty text skips the paste.
            result.text.clear();
        }
        if (result.text.isEmpty()) {
            // An empty answer without an exception is a failure too; an error that was already
            // caught keeps its message.
            result.polishError = result.polishError.value_or("empty rewrite");
            state->log("말로 고치기 실패 — 선택 글을 그대로 둔다: " + *result.polishError);
        }
        timings.append({"rewrite", stage.elapsed()});
        state->log("말로 고치기 " + milliseconds(stage.elapsed()) + "ms");
    } else if (!raw.isEmpty() && polishes(setup.refiner)) {
        stage.restart();
        try {
            const QString polished = co_await setup.refiner->refine(raw, context, tone, setup.dictionary);
            // Inside the try on purpose: the handler for a cancel rethrows it.
            throwIfCancelled(handle);
            result.text = polished.isEmpty() ? raw : polished;
            if (!polished.isEmpty() && setup.learnsFromCorrections) {
                result.learned = learnCorrections(raw, polished);
                // Logged when the terms would change the dictionary. The setup is constant, so
                // learning takes effect only through the `learned` list in the result.
                if (setup.dictionary.withLearned(result.learned) != setup.dictionary)
                    state->log("사전 학습 " + learnedText(result.learned));
            }
        } catch (const PipelineCancelled&) {
            throw;
        } catch (const std::exception& error) {
            result.polishError = errorText(error);
            // The error may have come from learning, after the polished text was already set, so
            // both fields are put back.
            result.text = raw;
            result.learned.clear();
            state->log("교정 실패 — 원문을 붙여넣는다: " + *result.polishError);
        }
        timings.append({"refine", stage.elapsed()});
        state->log("교정 " + milliseconds(stage.elapsed()) + "ms (톤 " + tone.id + ")");
    } else {
        result.text = raw;
    }
    throwIfCancelled(handle);

    if (options.paste && !result.text.isEmpty()) {
        if (setup.beforePaste) {
            try {
                // This wait may be long enough for a cancel to arrive, which is why the handle is
                // checked once more below.
                co_await setup.beforePaste();
            } catch (const std::exception& error) {
                state->log("붙여넣기 준비 실패: " + errorText(error));
            }
        }
        stage.restart();
        throwIfCancelled(handle);
        // From here on cancel() returns false. No co_await stands between the check and this mark,
        // so no other coroutine on this thread can slip a cancel in between.
        if (handle)
            handle->committed = true;
        try {
            // A missing inserter is handled like a refused paste: `pasted` stays false and the
            // caller still receives the text. Other exceptions leave the run and fail the answer.
            if (!setup.inserter)
                throw PasteRefused();
            co_await setup.inserter->insert(result.text);
            timings.append({"paste", stage.elapsed()});
            state->log("붙여넣기 " + milliseconds(stage.elapsed()) + "ms");
            result.pasted = true;
        } catch (const PasteRefused&) {
            state->log("붙여넣기 거부 — 권한 또는 입력란 확인");
        }
    }

    result.timings = std::move(timings);
    result.context = std::move(context);
    co_return result;
}

/// The run after the recording, which settles `answer` unless a cancel did so first, and then deletes the
/// recording whatever came of it.
Task<> work(StatePointer state, std::shared_ptr<CancelHandle> handle, QString recordingPath,
            std::optional<SharedResult<DictationContext>> contextFuture, Duration recordDuration, bool paste,
            SharedResult<std::optional<PipelineResult>> answer) {
    try {
        // Waits for the context before touching the audio, because the context decides whether
        // dictation is allowed here.
        const DictationContext context = contextFuture ? co_await *contextFuture : DictationContext{};
        throwIfCancelled(handle);
        if (context.secure) {
            state->log("보안 입력칸 — 받아쓰기 거부");
            // Ends like a cancel, with no result. The recording is neither measured nor
            // transcribed, and is deleted below.
            answer.complete(std::nullopt);
        } else {
            answer.complete(co_await run(state, handle, recordingPath, context, recordDuration,
                                         {.timings = {{"record", recordDuration}}, .paste = paste}));
        }
    } catch (const PipelineCancelled&) {
        answer.complete(std::nullopt);
    } catch (...) {
        // Hands the error to finish, which rethrows it to its caller; nothing awaits this spawned
        // task itself.
        answer.fail(std::current_exception());
    }
    deleteRecording(recordingPath);
}

Task<> startRecording(StatePointer state, std::optional<DictationContext> context) {
    // A second start during a recording does nothing.
    if (state->recordingPath)
        co_return;
    const PipelineSetup& setup = state->setup;
    const auto sinceEpoch = state->clock().now().time_since_epoch();
    const QString path = state->tempDir + "/brisko-" + QString::number(sinceEpoch.count()) + ".wav";
    // Set before the first co_await, so that a second start sees the recording as open while the
    // recorder is still starting.
    state->recordingPath = path;
    // Shared, because previews and the final run both wait for the same context.
    state->contextFuture = context ? SharedResult<DictationContext>(completed(*context))
                                   : SharedResult<DictationContext>(collectContext(state));
    // Taken before audio focus is requested, so the measured length includes the time the recorder
    // needs to start.
    state->recordingStartedAt = state->clock().monotonic();

    std::exception_ptr failure;
    try {
        if (!setup.recorder)
            throw RecorderError("Nothing to record with");
        co_await setup.audioFocus->acquire();
        co_await setup.recorder->start(path);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // During the wait, finish or discardRecording may have closed this recording and another
        // may have begun, whose state must survive.
        if (state->recordingPath == path) {
            state->recordingPath.reset();
            state->contextFuture.reset();
        }
        // A recorder that gave up half-way must not leave a part of the user's words behind.
        deleteRecording(path);
        std::rethrow_exception(failure);
    }
    state->log("녹음 시작");
}

Task<std::optional<PipelineResult>> finish(StatePointer state, bool paste) {
    if (!state->recordingPath)
        co_return std::nullopt;
    // Taken out before the first co_await, so a second finish or a discard finds nothing open and
    // returns at once.
    const QString path = *std::exchange(state->recordingPath, std::nullopt);
    auto contextFuture = std::exchange(state->contextFuture, std::nullopt);
    // Read before the recorder stops, so that a slow stop does not lengthen the recording.
    const Duration recordDuration = state->clock().monotonic() - state->recordingStartedAt;
    const auto handle = std::make_shared<CancelHandle>();
    const SharedResult<std::optional<PipelineResult>> answer;
    // Installed before the recorder stops, so cancel() already works during the stop. The run is
    // then still spawned, ends at its first check and deletes the file.
    state->cancelHandle = handle;
    state->runAnswer = answer;
    const auto forget = [&] {
        // Clears just its own handle, as a later finish may have installed another in the
        // meantime.
        if (state->cancelHandle == handle) {
            state->cancelHandle.reset();
            state->runAnswer.reset();
        }
    };

    std::optional<QString> stopped;
    std::exception_ptr failure;
    try {
        // The recorder exists, since startRecording does not leave a recording open without one.
        stopped = co_await state->setup.recorder->stop();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        deleteRecording(path);
        forget();
        std::rethrow_exception(failure);
    }
    // The recorder may have written to another file than the one asked for; then that file is used
    // and the first is removed.
    const QString recorded = stopped.value_or(path);
    if (recorded != path)
        deleteRecording(path);

    // Spawned, not awaited, so that a cancel can release finish at once while the run winds down
    // by itself and removes the recording.
    spawn(work(state, handle, recorded, std::move(contextFuture), recordDuration, paste, answer));
    try {
        std::optional<PipelineResult> result = co_await answer;
        forget();
        co_return result;
    } catch (...) {
        failure = std::current_exception();
    }
    forget();
    std::rethrow_exception(failure);
}

Task<> discardRecording(StatePointer state) {
    if (!state->recordingPath)
        co_return;
    // Concerns the open recording alone: a run that an earlier finish started goes on.
    const QString path = *std::exchange(state->recordingPath, std::nullopt);
    state->contextFuture.reset();
    std::optional<QString> stopped;
    std::exception_ptr failure;
    try {
        stopped = co_await state->setup.recorder->stop();
    } catch (...) {
        failure = std::current_exception();
    }
    // Even when the recorder failed, whatever it wrote goes.
    deleteRecording(path);
    // The recorder may name a second file, which must go as well.
    if (stopped && *stopped != path)
        deleteRecording(*stopped);
    if (failure)
        std::rethrow_exception(failure);
    state->log("녹음 취소");
}

Task<std::optional<QString>> previewTranscript(StatePointer state) {
    const PipelineSetup& setup = state->setup;
    PreviewTranscriber* const engine = state->preview.get();
    if (!state->recordingPath || !engine || !engine->isReadyForPreview())
        co_return std::nullopt;
    // A copy, which tells after each wait whether the same recording is still open.
    const QString path = *state->recordingPath;
    const DictationContext context =
        state->contextFuture ? co_await *state->contextFuture : DictationContext{};
    // No preview for a secure field, nor for a recording that ended while the context was
    // collected.
    if (context.secure || state->recordingPath != path)
        co_return std::nullopt;

    const std::optional<QByteArray> growing = readRecording(path);
    // The recorder is still writing, so the header sizes may be out of date and the last frame
    // incomplete.
    const std::optional<QByteArray> wav = growing ? trimWavToFrames(*growing) : std::nullopt;
    const std::optional<AudioStats> stats = wav ? measureSpeech(state->gate, *wav) : std::nullopt;
    // Stricter than preCheckRecording: audio that cannot be measured gives no preview. Past this
    // line `wav` has a value too.
    if (!stats || stats->voiced < state->gate.minVoiced)
        co_return std::nullopt;

    const std::optional<QString> prompt = buildTranscriptionPrompt(context, setup.dictionary, setup.language);
    // Raised in memory, with no working folder, because the preview engine takes the bytes
    // directly.
    const QByteArray heard = setup.whisperMode ? normalizeWavPeak(*wav) : *wav;
    const TranscriptionResult transcript = co_await engine->transcribePreview(heard, setup.language, prompt);
    // The final run has taken over by now, or the words were discarded, so a late preview is
    // dropped.
    if (state->recordingPath != path)
        co_return std::nullopt;
    const VoiceGateVerdict verdict =
        validateTranscript(state->gate, transcript.text, prompt, transcript.segments, stats);
    // Nothing is logged for a rejected preview; the caller gets none.
    if (verdict.reason || verdict.text.isEmpty())
        co_return std::nullopt;
    co_return applyReplacements(verdict.text, setup.dictionary);
}

} // namespace

QString StageTiming::toString() const {
    return name + " " + milliseconds(duration) + "ms";
}

Duration PipelineResult::totalTime() const {
    // In a run begun by finish, this includes the "record" stage, the time spent speaking.
    Duration total{};
    for (const StageTiming& timing : timings)
        total += timing.duration;
    return total;
}

RewriteFunction asRewriteFunction(std::shared_ptr<RewriteEngine> engine) {
    // The function shares ownership of the engine, which must not be null because each call
    // dereferences it.
    return
        [engine = std::move(engine)](RewriteRequest request) { return engine->rewrite(std::move(request)); };
}

DictationPipeline::DictationPipeline(PipelineSetup setup)
    : state_(std::make_shared<State>(std::move(setup))) {}

DictationPipeline::~DictationPipeline() = default;

Task<> DictationPipeline::startRecording(std::optional<DictationContext> context) {
    return tovrin::startRecording(state_, std::move(context));
}

Task<std::optional<PipelineResult>> DictationPipeline::finish(bool paste) {
    return tovrin::finish(state_, paste);
}

bool DictationPipeline::cancel() {
    const std::shared_ptr<CancelHandle>& handle = state_->cancelHandle;
    // Too late once the paste has begun, and a second cancel of the same run reports false as
    // well.
    if (!handle || handle->committed || handle->isCancelled())
        return false;
    // The handle stops the run at its next check; the answer lets finish return right away,
    // without waiting for an engine that is still busy.
    handle->cancelled.complete();
    if (state_->runAnswer)
        state_->runAnswer->complete(std::nullopt);
    return true;
}

Task<> DictationPipeline::discardRecording() {
    return tovrin::discardRecording(state_);
}

Task<std::optional<QString>> DictationPipeline::previewTranscript() {
    return tovrin::previewTranscript(state_);
}

Task<PipelineResult> DictationPipeline::runPipeline(QString recordingPath, DictationContext context,
                                                    Duration recordDuration, PipelineRunOptions options) {
    // Skips what work adds: no check for a secure field, and the recording is not deleted. The
    // handle is the one of a finish in progress, or null, and then the run cannot be cancelled.
    return run(state_, state_->cancelHandle, std::move(recordingPath), std::move(context), recordDuration,
               std::move(options));
}

bool DictationPipeline::learnsFromCorrections() const {
    return state_->setup.learnsFromCorrections;
}

bool DictationPipeline::isRecording() const {
    return state_->recordingPath.has_value();
}

bool DictationPipeline::offersPreview() const {
    // Settled when the pipeline is built. The engine may still not be ready, and previewTranscript
    // then gives none.
    return state_->preview != nullptr;
}

const std::shared_ptr<SpeechEngine>& DictationPipeline::speechEngine() const {
    return state_->setup.speechEngine;
}

} // namespace tovrin
