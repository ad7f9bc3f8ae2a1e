// The engines of one request from the phone keyboard, which has no local model.
#pragma once

#include "app/dictation/polish/refiner.h"
#include "app/dictation/polish/rewrite_engine.h"
#include "app/dictation/speech/speech_engine.h"

#include <variant>

namespace tovrin {

struct ManagedChoice {
    BackendClient* backend;
    /// Polishing has an allowance of its own, which can run out before that of dictation.
    bool refineAvailable;
};

/// Through the backend, or with the user's own key.
using ImeEngineChoice = std::variant<ManagedChoice, KeyAccess>;

struct CloudEngines {
    std::shared_ptr<Refiner> refiner;
    std::shared_ptr<RewriteEngine> rewriter;
    std::shared_ptr<SpeechEngine> speech;
};

/// The model counts only with the user's own key; a blank one fails with an `ArgumentError`.
CloudEngines buildEngines(const ImeEngineChoice& choice, const HttpClient& http, const QString& refineModel,
                          const std::optional<QString>& translateTo);

} // namespace tovrin
