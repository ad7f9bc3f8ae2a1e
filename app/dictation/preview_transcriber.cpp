/*
 * Finds what can transcribe a running recording at once: a thin wrapper around the server of a
 * WhisperServerEngine, or the engine itself if it implements the interface.
 */
#include "app/dictation/preview_transcriber.h"

#include "app/dictation/speech/local_engines.h"

namespace tovrin {
namespace {

/// Asks the server directly, without the engine's wait for a start and its fallback.
class ServerPreview final : public PreviewTranscriber {
public:
    explicit ServerPreview(std::shared_ptr<WhisperServer> server) : server_(std::move(server)) {}

    bool isReadyForPreview() const override { return server_->isReady(); }
    Task<TranscriptionResult> transcribePreview(QByteArray wav, QString language,
                                                std::optional<QString> prompt) override {
        // Hands on the server's own task, which holds no reference to this wrapper.
        return server_->transcribe(std::move(wav), std::move(language), std::move(prompt));
    }

private:
    std::shared_ptr<WhisperServer> server_;
};

} // namespace

std::shared_ptr<PreviewTranscriber> previewTranscriberOf(const std::shared_ptr<SpeechEngine>& engine) {
    // A null engine fails both casts and ends in nullptr.
    if (const auto* serverEngine = dynamic_cast<const WhisperServerEngine*>(engine.get()))
        return std::make_shared<ServerPreview>(serverEngine->server());
    if (auto* preview = dynamic_cast<PreviewTranscriber*>(engine.get()))
        return {engine, preview};
    return nullptr;
}

} // namespace tovrin
