// Polishing with the user's own key.
#pragma once

#include "app/backend/refine_kit.h"
#include "app/dictation/polish/chat_model.h"
#include "app/dictation/polish/refiner.h"
#include "app/settings/engine_settings.h"

namespace tovrin {

class OpenAiRefiner final : public Refiner {
public:
    /// Fails with an `ArgumentError` for a model without a name.
    OpenAiRefiner(ChatModel model, RefineKit kit, std::optional<QString> translateTo);

    Task<QString> refine(QString transcript, DictationContext context, ToneProfile tone,
                         Dictionary dictionary) override;

private:
    ChatModel model_;
    RefineKit kit_;
    std::optional<QString> translateTo_;
};

/// The refiner that the settings ask for, outside managed mode. Fails with a `MissingApiKeyException`, or
/// with an `ArgumentError` when the model is not named.
std::shared_ptr<Refiner> createRefiner(const EngineSettings& engine,
                                       const std::optional<QString>& personalKey, const RefineKit& kit,
                                       const std::optional<QString>& translateTo, const HttpClient& http);

} // namespace tovrin
