/*
 * Gives engines their shared behaviour: a default result without segments, a prompt filter before
 * the call, and one way to turn an HTTP answer into a JSON object or an error. An error carries
 * the engine's name and, when given, the status, both as fields and in its text.
 */
#include "app/dictation/speech/speech_engine.h"

#include "toolkit/text.h"

namespace tovrin {
namespace {

constexpr qsizetype quotedBodyLength = 300;

QString describe(const QString& engine, const QString& message, std::optional<int> status) {
    const QString source = status ? engine + ", HTTP " + QString::number(*status) : engine;
    return "EngineException(" + source + "): " + message;
}

} // namespace

// The base is built first, so `describe` still reads both strings before the members take them
// over.
EngineException::EngineException(QString engineName, QString errorMessage, std::optional<int> status)
    : Error(describe(engineName, errorMessage, status)),
      engine(std::move(engineName)),
      message(std::move(errorMessage)),
      httpStatus(status) {}

Task<TranscriptionResult> SpeechEngine::transcribeDetailed(QString audioPath, QString language,
                                                           std::optional<QString> prompt) {
    co_return TranscriptionResult{co_await transcribe(audioPath, language, prompt)};
}

Task<TranscriptionResult> transcribeStep(std::shared_ptr<SpeechEngine> engine, QString audioPath,
                                         QString language, std::optional<QString> prompt) {
    if (!engine->acceptsPrompt())
        prompt.reset();
    co_return co_await engine->transcribeDetailed(audioPath, language, prompt);
}

Json decodeJsonObject(const QString& engine, const HttpResponse& response) {
    // Decoding first replaces malformed bytes: a recogniser can cut a text in the middle of a character.
    const QString body = QString::fromUtf8(response.body);
    // The status is checked before parsing: an error page need not be JSON, and its text, cut by
    // `quotedBodyLength`, is reported with the status.
    if (!response.isSuccess())
        throw EngineException(engine, ellipsized(body, quotedBodyLength), response.status);
    Json value = parseJson(body.toUtf8());
    if (!value.is_object())
        throw EngineException(engine, "응답이 JSON 객체가 아니다");
    return value;
}

QString requireText(const std::optional<QString>& value, const QString& name) {
    if (!nonBlank(value))
        throw ArgumentError(name, "Must not be null");
    return *value;
}

} // namespace tovrin
