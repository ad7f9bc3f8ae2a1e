// Polishing in managed mode. The request carries the material; the prompt is the backend's.
#pragma once

#include "app/dictation/polish/refiner.h"

namespace tovrin {

class BackendClient;

class BackendRefiner final : public Refiner {
public:
    BackendRefiner(BackendClient& backend, std::optional<QString> translateTo)
        : backend_(backend), translateTo_(std::move(translateTo)) {}

    Task<QString> refine(QString transcript, DictationContext context, ToneProfile tone,
                         Dictionary dictionary) override;

private:
    BackendClient& backend_;
    std::optional<QString> translateTo_;
};

} // namespace tovrin
