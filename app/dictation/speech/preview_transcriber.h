// A speech engine that can say at once what a recording that is still running holds so far.
#pragma once

#include "app/dictation/speech/speech_engine.h"

#include <QByteArray>

namespace tovrin {

/// Implemented beside `SpeechEngine` by an engine whose transcriptions are quick enough to show while the
/// user speaks. A preview never waits for such an engine to start and never falls back to a slower one.
class PreviewTranscriber {
public:
    virtual ~PreviewTranscriber() = default;

    /// True while a transcription would run at once.
    virtual bool isReadyForPreview() const = 0;
    /// Transcribes a whole WAV file given as bytes. The task may outlive the engine.
    virtual Task<TranscriptionResult> transcribePreview(QByteArray wav, QString language,
                                                        std::optional<QString> prompt) = 0;
};

/// The engine's preview side, or null when it has none.
inline PreviewTranscriber* previewTranscriberOf(SpeechEngine* engine) {
    return dynamic_cast<PreviewTranscriber*>(engine);
}

} // namespace tovrin
