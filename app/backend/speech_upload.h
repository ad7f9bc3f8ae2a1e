// A recording on its way to a transcription service. The backend and OpenAI take the same form.
#pragma once

#include "app/platform/http.h"

namespace tovrin {

struct SpeechUpload {
    MultipartForm form;
    Duration timeout;
};

/// How long the upload and transcription of a recording of that many bytes may take.
Duration transcriptionTimeout(qint64 audioSize);

/// Adds the language and the prompt, where they say anything, and the recording to the form. Fails with a
/// `FileSystemError`.
Task<SpeechUpload> prepareSpeechUpload(QString audioPath, QString language, std::optional<QString> prompt,
                                       MultipartForm form = {});

} // namespace tovrin
