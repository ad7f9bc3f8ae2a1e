/*
 * Transcribes recordings on this machine, through a running server or with one process per
 * recording. `WhisperServerEngine` tries its server first and gives the recording to the
 * command-line engine when the server isn't ready in time or throws. A server that threw is marked
 * as not ready, so that later calls ask for a start again. The free functions turn raw output into
 * plain text or segments and find the server program.
 */
#include "app/dictation/speech/local_engines.h"

#include "app/settings/local_engine_files.h"
#include "toolkit/files.h"
#include "toolkit/text.h"

#include <QFileInfo>

namespace tovrin {
namespace {

const QString cliName = QStringLiteral("whisper-cli");
const QString serverName = QStringLiteral("whisper-server");

// A missing or non-numeric value stays unknown instead of becoming zero.
std::optional<double> numberOrNone(const Json& value) {
    return value.is_number() ? std::optional(value.get<double>()) : std::nullopt;
}

} // namespace

WhisperCliEngine::WhisperCliEngine(QString modelPath, QString executable, ProcessRunner run)
    : modelPath_(std::move(modelPath)), executable_(std::move(executable)), run_(std::move(run)) {}

Task<QString> WhisperCliEngine::transcribe(QString audioPath, QString language,
                                           std::optional<QString> prompt) {
    // `-np` keeps everything but the result off standard output, which becomes the text below.
    QStringList arguments{"-m", modelPath_, "-l", language, "-f", audioPath, "-np"};
    if (nonBlank(prompt))
        arguments << "--prompt" << *prompt;
    // The copy lives in the coroutine's frame, so the runner outlasts the wait even when the
    // engine is gone by then.
    const ProcessRunner run = run_;
    const ProcessResult result = co_await run({executable_, arguments});
    if (result.exitCode != 0)
        throw EngineException(cliName, result.standardError.trimmed(), result.exitCode);
    co_return cleanWhisperText(result.standardOutput);
}

WhisperServerEngine::WhisperServerEngine(std::shared_ptr<WhisperServer> server,
                                         std::shared_ptr<WhisperCliEngine> fallback, Duration startTimeout,
                                         Clock& clock)
    : server_(std::move(server)),
      fallback_(std::move(fallback)),
      startTimeout_(startTimeout),
      clock_(clock) {}

Task<QString> WhisperServerEngine::transcribe(QString audioPath, QString language,
                                              std::optional<QString> prompt) {
    const TranscriptionResult result =
        co_await run(server_, fallback_, startTimeout_, clock_, std::move(audioPath), std::move(language),
                     std::move(prompt));
    co_return result.text;
}

Task<TranscriptionResult> WhisperServerEngine::transcribeDetailed(QString audioPath, QString language,
                                                                  std::optional<QString> prompt) {
    return run(server_, fallback_, startTimeout_, clock_, std::move(audioPath), std::move(language),
               std::move(prompt));
}

// Static, with its own copies of all but the clock, so a transcription can go on after its engine
// is destroyed.
Task<TranscriptionResult> WhisperServerEngine::run(std::shared_ptr<WhisperServer> server,
                                                   std::shared_ptr<WhisperCliEngine> fallback,
                                                   Duration startTimeout, Clock& clock, QString audioPath,
                                                   QString language, std::optional<QString> prompt) {
    bool ready = server->isReady();
    if (!ready) {
        try {
            ready = co_await withTimeout(clock, startTimeout, server->ensureStarted());
        } catch (const TimeoutError&) {
            ready = false; // The start goes on for the next dictation.
        }
    }
    if (ready) {
        try {
            // The arguments are not moved, because the fallback below needs them when this throws.
            co_return co_await server->transcribe(readFile(audioPath), language, prompt);
        } catch (const std::exception&) {
            // Whatever went wrong with the server, the recording still gets its text.
            server->markNotReady();
        }
    }
    co_return TranscriptionResult{co_await fallback->transcribe(audioPath, language, prompt)};
}

Task<bool> WhisperServerEngine::warmUp() {
    const auto server = server_;
    if (!co_await server->ensureStarted())
        co_return false;
    try {
        // The text of the silence is dropped; what counts is that the decoding went through.
        co_await server->transcribe(silentWav(8000), "ko", std::nullopt);
        co_return true;
    } catch (const std::exception&) {
        server->markNotReady();
        co_return false;
    }
}

Task<QString> SystemSttEngine::transcribe(QString /*audioPath*/, QString /*language*/,
                                          std::optional<QString> /*prompt*/) {
    throw UnsupportedError("SystemSttEngine 은 앱의 OS 음성인식이 처리한다");
    // Never reached, but it makes this function a coroutine, so the error arrives with the task
    // and not out of the call.
    co_return QString();
}

// Example: "[00:00.000 --> 00:02.000]  Good", " morning" and "[00:02.000 --> 00:03.000]  Bye" on
// three lines become the segments "Good morning" and "Bye", and the result is "Good morning Bye".
QString cleanWhisperText(const QString& text) {
    static const QRegularExpression timeStamp(QStringLiteral("^\\s*\\[[0-9:.]+\\s*-->\\s*[0-9:.]+\\]\\s*"));
    QStringList segments;
    for (const QString& line : text.split(u'\n')) {
        QString rest = line;
        // The first line opens a segment even without a time stamp; the captured length is then 0
        // and nothing is cut off.
        if (const auto stamp = timeStamp.match(rest); stamp.hasMatch() || segments.isEmpty()) {
            rest.remove(0, stamp.capturedLength());
            segments.append(rest);
        } else {
            // A wrapped line: the break fell between two tokens, and the second brings its own blank.
            segments.last() += rest;
        }
    }
    // Trimming and dropping blank segments first means that the join puts exactly one blank
    // between two segments.
    QStringList kept;
    for (const QString& segment : segments) {
        if (const QString trimmed = segment.trimmed(); !trimmed.isEmpty())
            kept.append(trimmed);
    }
    return kept.join(u' ');
}

QList<TranscriptSegment> parseSegments(const Json& value) {
    QList<TranscriptSegment> segments;
    if (!value.is_array())
        return segments;
    for (const Json& each : value) {
        if (!each.is_object())
            continue;
        const Json& text = member(each, "text");
        // An entry without text is kept with an empty one, so its two numbers aren't lost.
        segments.append({text.is_null() ? QString() : textForm(text),
                         numberOrNone(member(each, "no_speech_prob")),
                         numberOrNone(member(each, "avg_logprob"))});
    }
    return segments;
}

// "/opt/bin/whisper-cli" loses its last 11 characters and becomes "/opt/bin/whisper-server". A
// bare "whisper-cli" names no folder and goes straight to the search on `PATH`.
std::optional<QString> findWhisperServer(const std::optional<QString>& whisperCliPath) {
    const QString path = whisperCliPath.value_or(QString());
    if (path.contains(u'/') && path.endsWith(cliName)) {
        const QString beside = path.chopped(cliName.size()) + serverName;
        if (QFileInfo::exists(beside))
            return beside;
    }
    // The folder on PATH that holds the programs plays the part of a package manager's folder.
    return findOnPath(serverName);
}

} // namespace tovrin
