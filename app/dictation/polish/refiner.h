// Polishing: from the transcript to the text that the speaker meant to write.
#pragma once

#include "app/settings/dictation_context.h"
#include "app/settings/dictionary.h"
#include "app/settings/tone_rules.h"
#include "toolkit/clock.h"

#include <functional>
#include <memory>

namespace tovrin {

class Refiner {
public:
    virtual ~Refiner() = default;

    /// A failure is thrown, and the caller keeps the transcript. The task may outlive the refiner.
    virtual Task<QString> refine(QString transcript, DictationContext context, ToneProfile tone,
                                 Dictionary dictionary) = 0;
};

/// Leaves the text as it was heard. The pipeline skips the whole stage for it.
class NoRefiner final : public Refiner {
public:
    Task<QString> refine(QString transcript, DictationContext context, ToneProfile tone,
                         Dictionary dictionary) override;
};

/// False for no refiner and for `NoRefiner`, whose stage is skipped.
bool polishes(const std::shared_ptr<Refiner>& refiner);

class RefineCancelled : public Error {
public:
    RefineCancelled() : Error("refine skipped") {}
};

/// Runs another refiner within `polishTimeout`, unless the request was cancelled before.
class PolishRunner final : public Refiner {
public:
    PolishRunner(std::shared_ptr<Refiner> refiner, std::function<void()> onStart,
                 std::function<bool()> isCancelled, Clock& clock = systemClock());

    Task<QString> refine(QString transcript, DictationContext context, ToneProfile tone,
                         Dictionary dictionary) override;

private:
    std::shared_ptr<Refiner> refiner_;
    std::function<void()> onStart_;
    std::function<bool()> isCancelled_;
    Clock& clock_;
};

Duration polishTimeout(const QString& transcript);

/// The polished text, or the trimmed source when the model wrote so much more that it must have answered
/// the transcript instead of polishing it.
QString guardPolishResult(const QString& source, const QString& polished, bool translating);

} // namespace tovrin
