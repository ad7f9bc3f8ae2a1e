// One dictation, from the start of its recording to the text in the field.
#pragma once

#include "app/audio/audio_focus.h"
#include "app/audio/recorder_service.h"
#include "app/bridge/insertion.h"
#include "app/dictation/checks/voice_gate.h"
#include "app/dictation/polish/refiner.h"
#include "app/dictation/polish/rewrite_engine.h"
#include "app/dictation/speech/speech_engine.h"
#include "app/settings/dictionary.h"
#include "app/settings/tone_rules.h"
#include "toolkit/clock.h"
#include "toolkit/errors.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tovrin {

struct StageTiming {
    /// "record", "prep", "stt", "rewrite", "refine" or "paste".
    QString name;
    Duration duration{};

    /// The name and the whole milliseconds, as in "stt 402ms".
    QString toString() const;

    bool operator==(const StageTiming&) const = default;
};

struct PipelineResult {
    /// The accepted transcript after the replacement rules; empty when the dictation was dropped.
    QString rawText;
    /// The rewritten selection, the polished text or the raw text; empty when dropped or the rewrite failed.
    QString text;
    /// In the order of the stages.
    QList<StageTiming> timings;
    DictationContext context;
    std::optional<QString> toneId;
    /// Why polishing or the rewrite failed.
    std::optional<QString> polishError;
    bool pasted = false;
    QList<LearnedTerm> learned;
    /// Set when the recording or its transcript was dropped.
    std::optional<SpeechCancel> cancelReason;
    /// The spoken words were an instruction for the selected text.
    bool rewrite = false;

    Duration totalTime() const;

    bool operator==(const PipelineResult&) const = default;
};

/// Thrown inside a run that the user cancelled; it never leaves `DictationPipeline::finish`.
class PipelineCancelled : public Error {
public:
    PipelineCancelled() : Error("PipelineCancelled") {}
};

/// A run's cancellation, which is refused once pasting has begun.
struct CancelHandle {
    /// Completed by the cancel.
    SharedResult<> cancelled;
    bool committed = false;

    bool isCancelled() const { return cancelled.isSettled(); }
};

/// Rewrites the selection as the spoken instruction says; empty when nothing came of it.
using RewriteFunction = std::function<Task<QString>(RewriteRequest request)>;

RewriteFunction asRewriteFunction(std::shared_ptr<RewriteEngine> engine);

/// What one dictation works with. None of it changes while it runs.
struct PipelineSetup {
    /// None for a pipeline that is only given recordings.
    RecorderService* recorder = nullptr;
    std::shared_ptr<SpeechEngine> speechEngine;
    /// `NoRefiner` (or none) leaves the transcript as it is.
    std::shared_ptr<Refiner> refiner;
    /// None gives the empty context.
    std::shared_ptr<ContextSource> contextSource;
    /// None refuses every paste.
    std::shared_ptr<TextInserter> inserter;
    ToneRules toneRules;
    Dictionary dictionary;
    /// The dictation language's code.
    QString language;
    /// None: the thresholds that go with `whisperMode`.
    std::optional<VoiceGateConfig> gate;
    /// Quiet recordings are made louder before they are transcribed.
    bool whisperMode = false;
    bool learnsFromCorrections = false;
    /// Gets the accepted transcript before it is polished.
    std::function<void(const QString&)> onRawText;
    /// Runs right before the text is pasted.
    std::function<Task<>()> beforePaste;
    /// None: spoken words are never taken as an instruction for the selection.
    RewriteFunction rewrite;
    std::function<void(const QString&)> log;
    /// For the recording and the working copies, whose names can be guessed: a folder of the user's own.
    /// None takes the program's private temporary folder.
    std::optional<QString> tempDir;
    Clock* clock = &systemClock();
    AudioFocus* audioFocus = &AudioFocus::instance();
};

struct PipelineRunOptions {
    /// The stages timed so far.
    QList<StageTiming> timings;
    /// Insert the text; only such a run can be cancelled.
    bool paste = false;
    /// The field whose text the speech engine is told about; none takes the run's context.
    std::optional<DictationContext> promptContext;
    /// In whisper mode, make a quiet recording louder.
    bool normalize = true;
};

/// Runs the stages record, prep, stt, rewrite or refine, and paste, and times each. It is built for one
/// dictation and not reused. Its tasks keep what they need, so the pipeline may go before they end.
class DictationPipeline {
public:
    /// Fails with a `FileSystemError` when there is no temporary folder to be had.
    explicit DictationPipeline(PipelineSetup setup);
    ~DictationPipeline();
    Q_DISABLE_COPY_MOVE(DictationPipeline)

    /// Starts recording, and asks for the field's context unless it is given. Fails with the recorder's
    /// error, leaving no file.
    Task<> startRecording(std::optional<DictationContext> context = std::nullopt);
    /// Stops the recording and runs the rest; none after a cancel, for a secure field, or when nothing was
    /// being recorded. Fails with the stages' errors. The recording is deleted in every case.
    Task<std::optional<PipelineResult>> finish(bool paste);
    /// Stops the run that `finish` is waiting for; false when there is none or it has begun pasting.
    bool cancel();
    /// Stops the recording and deletes it, without a run.
    Task<> discardRecording();
    /// What the recording so far says, when a quick engine is ready and heard enough; never fails for
    /// the recording's sake and never logs, times or inserts anything.
    Task<std::optional<QString>> previewTranscript();

    /// The stages after recording, on a recording that the caller owns.
    Task<PipelineResult> runPipeline(QString recordingPath, DictationContext context, Duration recordDuration,
                                     PipelineRunOptions options = {});

    bool learnsFromCorrections() const;
    bool isRecording() const;
    /// The speech engine can give previews: it is the local server's (whose readiness a preview checks).
    bool offersPreview() const;
    const std::shared_ptr<SpeechEngine>& speechEngine() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace tovrin
