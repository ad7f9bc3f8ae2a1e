/*
 * Polishes a transcript by one request to a chat model, and chooses between that and leaving the
 * text alone. refine builds the prompt, waits for the answer under a time limit and hands it to
 * guardPolishResult, which may put the transcript back in its place. createRefiner checks the key
 * and the model name up front, so that a bad configuration fails before any dictation is sent.
 */
#include "app/dictation/polish/openai_refiner.h"

#include "app/dictation/polish/polish_prompt.h"
#include "app/dictation/speech/speech_engine.h"
#include "app/settings/translation.h"
#include "toolkit/text.h"

#include <algorithm>

namespace tovrin {
namespace {

/// A request that hung without a limit would block every later dictation.
constexpr Duration shortestTimeout = 20s;

KeyAccess requireApiKey(const std::optional<QString>& key, RefineEngineId engine) {
    if (!nonBlank(key))
        throw MissingApiKeyException(nameOf(engine));
    return KeyAccess(*key);
}

} // namespace

OpenAiRefiner::OpenAiRefiner(ChatModel model, RefineKit kit, std::optional<QString> translateTo)
    : model_(std::move(model)), kit_(std::move(kit)), translateTo_(std::move(translateTo)) {
    // Reads the member, since the parameter has been moved from by now.
    if (isBlank(model_.name))
        throw ArgumentError("model", "OpenAI 교정 모델을 지정해야 한다");
}

Task<QString> OpenAiRefiner::refine(QString transcript, DictationContext context, ToneProfile tone,
                                    Dictionary dictionary) {
    // Nothing was said, so no request is made.
    if (isBlank(transcript))
        co_return QString();
    // A target without a known language name doesn't count as translating. systemText makes the
    // same test before it adds the translation rule, so prompt and length guard agree.
    const bool translating = translationLanguageName(translateTo_).has_value();
    // polishTimeout exceeds 20 s only from 1,067 code points on (4 s + 1,067 × 15 ms = 20.005 s);
    // a shorter transcript gets the 20 s.
    const auto content = co_await model_.complete(
        "openai", buildPolishPrompt(transcript, context, tone, dictionary, kit_, translateTo_),
        std::max(shortestTimeout, polishTimeout(transcript)));
    // A missing answer is a failure, upon which the caller keeps the transcript. An empty one is
    // valid and is returned as empty text.
    if (!content)
        throw FormatError("교정을 끝내지 못했습니다.");
    co_return guardPolishResult(transcript, content->trimmed(), translating);
}

std::shared_ptr<Refiner> createRefiner(const EngineSettings& engine,
                                       const std::optional<QString>& personalKey, const RefineKit& kit,
                                       const std::optional<QString>& translateTo, const HttpClient& http) {
    // Comes before the key check, so that this choice works without a key.
    if (engine.refine == RefineEngineId::noop)
        return std::make_shared<NoRefiner>();
    // The personal key is OpenAI's, and there is none for any other engine.
    const KeyAccess key =
        requireApiKey(engine.refine == RefineEngineId::openai ? personalKey : std::nullopt, engine.refine);
    // The default model is used only with the default address. Whoever sets refineBaseUrl must
    // name the model as well.
    const ChatModel model{
        OpenAiApi(key, http, engine.refineBaseUrl.value_or(configuration::openAiBaseUrl())),
        engine.refineBaseUrl ? requireText(engine.refineModel, "refineModel")
                             : engine.refineModel.value_or(defaultRefineModel),
    };
    return std::make_shared<OpenAiRefiner>(model, kit, translateTo);
}

} // namespace tovrin
