/*
 * Builds the refiner, rewriter and speech engine for one request, all three on the backend or all
 * three on the user's own key. In managed mode the refine model is ignored, and polishing can be
 * switched off by itself.
 */
#include "app/dictation/polish/cloud_engines.h"

#include "app/dictation/polish/backend_refiner.h"
#include "app/dictation/polish/openai_refiner.h"
#include "app/dictation/speech/cloud_speech_engines.h"

namespace tovrin {
namespace {

std::shared_ptr<Refiner> managedRefiner(const ManagedChoice& choice,
                                        const std::optional<QString>& translateTo) {
    if (!choice.refineAvailable)
        return std::make_shared<NoRefiner>();
    // The refiner keeps a reference, so the backend must outlive it.
    return std::make_shared<BackendRefiner>(*choice.backend, translateTo);
}

} // namespace

CloudEngines buildEngines(const ImeEngineChoice& choice, const HttpClient& http, const QString& refineModel,
                          const std::optional<QString>& translateTo) {
    // The backend pointer must be set even when polishing is unavailable, because the other two
    // engines dereference it too.
    if (const auto* managed = std::get_if<ManagedChoice>(&choice)) {
        return {
            managedRefiner(*managed, translateTo),
            std::make_shared<BackendRewriteEngine>(*managed->backend),
            std::make_shared<BackendSpeechEngine>(*managed->backend),
        };
    }
    // Only the key alternative is left here, so the get can't pick the wrong one.
    const ChatModel model{OpenAiApi(std::get<KeyAccess>(choice), http), refineModel};
    return {
        std::make_shared<OpenAiRefiner>(model, builtInRefineKit(), translateTo),
        std::make_shared<OpenAiRewriteEngine>(model),
        std::make_shared<OpenAiSpeechEngine>(model.api),
    };
}

} // namespace tovrin
