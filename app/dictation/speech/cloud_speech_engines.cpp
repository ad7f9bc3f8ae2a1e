/*
 * Sends a recording to a remote transcription service and hands back its text. One engine builds a
 * multipart form and reads the JSON answer itself, the other passes the call straight on to the
 * backend client.
 */
#include "app/dictation/speech/cloud_speech_engines.h"

#include "app/backend/backend_client.h"
#include "app/backend/speech_upload.h"

namespace tovrin {

Task<QString> OpenAiSpeechEngine::transcribe(QString audioPath, QString language,
                                             std::optional<QString> prompt) {
    MultipartForm form;
    form.addField("model", "gpt-4o-mini-transcribe");
    form.addField("response_format", "json");
    const SpeechUpload upload = co_await prepareSpeechUpload(audioPath, language, prompt, form);
    const Json answer =
        co_await api_.postForm("openai-transcribe", "/audio/transcriptions", upload.form, upload.timeout);
    // An answer without usable text gives an empty string, not an error.
    co_return typedText(member(answer, "text")).value_or(QString()).trimmed();
}

Task<QString> BackendSpeechEngine::transcribe(QString audioPath, QString language,
                                              std::optional<QString> prompt) {
    return backend_.transcribe(audioPath, language, prompt);
}

} // namespace tovrin
