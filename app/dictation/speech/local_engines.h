// The speech engines of the desktop: the local server, and the command-line program it falls back to.
#pragma once

#include "app/dictation/speech/speech_engine.h"
#include "app/dictation/speech/whisper_server.h"
#include "app/platform/child_process.h"
#include "toolkit/clock.h"

#include <memory>

namespace tovrin {

/// Runs the command-line program once per recording.
class WhisperCliEngine final : public PromptableSpeechEngine {
public:
    explicit WhisperCliEngine(QString modelPath, QString executable = "whisper-cli",
                              ProcessRunner run = runProcess);

    /// Fails with an `EngineException` for a non-zero exit, and a `ProcessError` when it can't start.
    Task<QString> transcribe(QString audioPath, QString language, std::optional<QString> prompt) override;

    const QString& modelPath() const { return modelPath_; }
    const QString& executable() const { return executable_; }

private:
    QString modelPath_;
    QString executable_;
    ProcessRunner run_;
};

/// The local server, with the command-line program for whenever the server can't answer.
class WhisperServerEngine final : public PromptableSpeechEngine {
public:
    static constexpr Duration defaultStartTimeout = 12s;

    WhisperServerEngine(std::shared_ptr<WhisperServer> server, std::shared_ptr<WhisperCliEngine> fallback,
                        Duration startTimeout = defaultStartTimeout, Clock& clock = systemClock());

    Task<QString> transcribe(QString audioPath, QString language, std::optional<QString> prompt) override;
    /// A server failure never leaves this: only the fallback's own failure does.
    Task<TranscriptionResult> transcribeDetailed(QString audioPath, QString language,
                                                 std::optional<QString> prompt) override;

    /// Starts the server and has it decode half a second of silence, so that the first dictation is quick.
    Task<bool> warmUp();

    const std::shared_ptr<WhisperServer>& server() const { return server_; }
    const std::shared_ptr<WhisperCliEngine>& fallback() const { return fallback_; }

private:
    static Task<TranscriptionResult> run(std::shared_ptr<WhisperServer> server,
                                         std::shared_ptr<WhisperCliEngine> fallback, Duration startTimeout,
                                         Clock& clock, QString audioPath, QString language,
                                         std::optional<QString> prompt);

    std::shared_ptr<WhisperServer> server_;
    std::shared_ptr<WhisperCliEngine> fallback_;
    Duration startTimeout_;
    Clock& clock_;
};

/// An operation that this engine leaves to someone else.
class UnsupportedError : public Error {
public:
    using Error::Error;
};

/// Stands for the system's own recogniser, which the desktop does not use.
class SystemSttEngine final : public SpeechEngine {
public:
    Task<QString> transcribe(QString audioPath, QString language, std::optional<QString> prompt) override;
};

/// Lines without their time stamps, joined. A line without a time stamp continues the one before: the
/// server wraps long texts between tokens, which carry their own blanks.
QString cleanWhisperText(const QString& text);

/// The segments of a verbose answer; anything that is not a list gives none.
QList<TranscriptSegment> parseSegments(const Json& value);

/// The server program that belongs with this command-line program: beside it, else on `PATH`.
std::optional<QString> findWhisperServer(const std::optional<QString>& whisperCliPath);

} // namespace tovrin
