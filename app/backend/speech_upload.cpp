/*
 * Reads a recording off the calling thread and packs it into a form with a timeout that grows with
 * its size.
 */
#include "app/backend/speech_upload.h"

#include "toolkit/background.h"
#include "toolkit/files.h"
#include "toolkit/text.h"

#include <QThreadPool>

#include <algorithm>

namespace tovrin {

Duration transcriptionTimeout(qint64 audioSize) {
    constexpr qint64 bytesPerExtraSecond = 102'400;
    // The division drops the remainder: 1,024,000 bytes give 30 + 10 = 40 seconds, and from
    // 14,336,000 bytes on the limit of 170 holds.
    return std::min<std::chrono::seconds>(30s + audioSize / bytesPerExtraSecond * 1s, 170s);
}

Task<SpeechUpload> prepareSpeechUpload(QString audioPath, QString language, std::optional<QString> prompt,
                                       MultipartForm form) {
    const QByteArray audio =
        co_await runInBackground(*QThreadPool::globalInstance(), [audioPath] { return readFile(audioPath); });
    // "auto" is not sent as a language; the field is simply left out.
    if (!language.isEmpty() && language != "auto")
        form.addField("language", language);
    if (nonBlank(prompt))
        form.addField("prompt", *prompt);
    form.addFile("file", "speech.wav", audio);
    co_return SpeechUpload{form, transcriptionTimeout(audio.size())};
}

} // namespace tovrin
