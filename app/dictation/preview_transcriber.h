// What says at once what a recording that is still running holds so far.
#pragma once

#include "app/dictation/speech/speech_engine.h"

#include <QByteArray>

#include <memory>

namespace tovrin {

/// A preview never waits for an engine to start and never falls back to a slower one.
class PreviewTranscriber {
public:
    virtual ~PreviewTranscriber() = default;

    /// True while a transcription would run at once.
    virtual bool isReadyForPreview() const = 0;
    /// Transcribes a whole WAV file given as bytes. The task may outlive this object.
    virtual Task<TranscriptionResult> transcribePreview(QByteArray wav, QString language,
                                                        std::optional<QString> prompt) = 0;
};

/// The local server of a server engine, or an engine that is a preview transcriber itself; none for any
/// other.
std::shared_ptr<PreviewTranscriber> previewTranscriberOf(const std::shared_ptr<SpeechEngine>& engine);

} // namespace tovrin
