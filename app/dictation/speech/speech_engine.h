// What every speech engine offers, and the error that engines and language-model requests share.
#pragma once

#include "app/platform/http.h"
#include "toolkit/errors.h"
#include "toolkit/json.h"
#include "toolkit/task.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace tovrin {

struct TranscriptSegment {
    QString text;
    std::optional<double> noSpeechProb;
    std::optional<double> avgLogprob;

    bool operator==(const TranscriptSegment&) const = default;
};

struct TranscriptionResult {
    QString text;
    /// Only the local server gives these.
    QList<TranscriptSegment> segments;

    bool operator==(const TranscriptionResult&) const = default;
};

class EngineException : public Error {
public:
    EngineException(QString engineName, QString errorMessage, std::optional<int> status = std::nullopt);

    QString engine;
    QString message;
    /// Or a program's exit code.
    std::optional<int> httpStatus;
};

/// Turns a WAV file into text. Calls may overlap, and the caller keeps the engine alive until they end.
class SpeechEngine {
public:
    virtual ~SpeechEngine() = default;

    virtual Task<QString> transcribe(QString audioPath, QString language, std::optional<QString> prompt) = 0;
    /// With the segments, from an engine that has any.
    virtual Task<TranscriptionResult> transcribeDetailed(QString audioPath, QString language,
                                                         std::optional<QString> prompt);

    virtual bool acceptsPrompt() const { return false; }
};

/// An engine that takes a vocabulary prompt.
class PromptableSpeechEngine : public SpeechEngine {
public:
    bool acceptsPrompt() const final { return true; }
};

/// The speech-to-text stage. It holds the engine to the end, and gives the prompt only to one that takes it.
Task<TranscriptionResult> transcribeStep(std::shared_ptr<SpeechEngine> engine, QString audioPath,
                                         QString language, std::optional<QString> prompt);

/// Fails with an `EngineException` for an error status or JSON that is no object, and with a `FormatError`
/// for a body that is no JSON.
Json decodeJsonObject(const QString& engine, const HttpResponse& response);

/// Fails with an `ArgumentError` when the value is missing or blank.
QString requireText(const std::optional<QString>& value, const QString& name);

} // namespace tovrin
