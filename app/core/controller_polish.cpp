// Which refiner and rewrite engine a dictation gets. Without consent nothing goes to a model.
#include "app/core/app_controller.h"

#include "app/backend/managed_services.h"
#include "app/dictation/polish/backend_refiner.h"
#include "app/dictation/polish/openai_refiner.h"
#include "app/dictation/polish/rewrite_engine.h"
#include "app/l10n/localizations.h"

namespace tovrin {

// Decides whether a dictation's text is polished or rewritten by a model, and through which
// access. Consent is checked first, then the managed backend if it can refine, then the user's own
// OpenAI key. Where nothing fits, the builders return a refiner that does nothing or a null
// rewrite engine, so the dictation goes on without them.
bool AppController::cloudAiBlocked() const {
    return !settings_ || !settings_->aiConsentGranted();
}

bool AppController::refineAvailable() const {
    if (cloudAiBlocked())
        return false;
    if (managed_ != nullptr && managedRefineAvailable(*managed_))
        return true;
    return storedKeys_.contains(ApiProvider::openai);
}

Task<std::shared_ptr<Refiner>> AppController::buildRefiner() {
    if (cloudAiBlocked())
        co_return std::make_shared<NoRefiner>();
    const Settings current = settings();
    // With refining switched off the backend is passed over, and createRefiner below gets the
    // choice as part of current.engine.
    if (managed_ != nullptr && managedRefineAvailable(*managed_) &&
        current.engine.refine != RefineEngineId::noop)
        co_return std::make_shared<BackendRefiner>(managed_->backend(), current.translateTo);
    // A missing key or a key store that fails is logged and ends in NoRefiner, because the user
    // should still get the spoken text.
    try {
        const std::optional<QString> key = co_await personalOpenAiKey();
        const RefineKit kit = managed_ != nullptr ? managed_->refineKit() : builtInRefineKit();
        co_return createRefiner(current.engine, key, kit, current.translateTo, http_);
    } catch (const MissingApiKeyException& error) {
        log(errorText(error) + " — 교정 없이 진행");
    } catch (const std::exception& error) {
        log("교정 엔진 설정 오류: " + errorText(error) + " — 교정 없이 진행");
    }
    co_return std::make_shared<NoRefiner>();
}

Task<std::shared_ptr<RewriteEngine>> AppController::buildRewriteEngine() {
    // Null means that there is no rewriting; buildPipeline then leaves setup.rewrite unset.
    if (cloudAiBlocked() || settings().engine.refine == RefineEngineId::noop)
        co_return nullptr;
    if (managed_ != nullptr && managedRefineAvailable(*managed_))
        co_return std::make_shared<BackendRewriteEngine>(managed_->backend());
    std::optional<QString> key;
    try {
        key = co_await personalOpenAiKey();
    } catch (const PlatformError&) {
        co_return nullptr;
    }
    if (!key || key->isEmpty())
        co_return nullptr;
    co_return std::make_shared<OpenAiRewriteEngine>(
        ChatModel{OpenAiApi(KeyAccess(*key), http_), defaultRefineModel});
}

std::optional<QString> AppController::allowanceNotice(const AppLocalizations& t) const {
    // Someone with a stored key of their own gets no notice about the daily allowance.
    if (managed_ == nullptr || !managed_->usageStatus() || storedKeys_.contains(ApiProvider::openai))
        return std::nullopt;
    const UsageStatus& usage = *managed_->usageStatus();
    if (usage.sharedAi || usage.refine.limit <= 0)
        return std::nullopt;
    // Tested before the near-limit case, so that with 0 left the text says used up instead of
    // giving a count.
    if (usage.refine.remaining() < 1)
        return t.dailyPolishUsedUp();
    if (quotaNearLimit(usage.refine))
        return t.polishesLeftToday(usage.refine.remaining());
    return std::nullopt;
}

} // namespace tovrin
