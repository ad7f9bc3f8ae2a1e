// Which providers have a personal key in the keychain. A version per provider lets a slow read lose
// against a newer save or removal.
#include "app/core/app_controller.h"

namespace tovrin {

std::uint64_t AppController::keyVersion(ApiProvider provider) const {
    const auto found = keyVersions_.find(provider);
    return found == keyVersions_.end() ? 0 : found->second;
}

void AppController::bumpKeyVersion(ApiProvider provider) {
    keyVersions_[provider] = keyVersion(provider) + 1;
}

Task<> AppController::refreshKeyPresence(ApiProvider provider) {
    const std::uint64_t version = keyVersion(provider);
    try {
        const std::optional<QString> key = co_await readApiKey(secureStore_, provider);
        if (keyVersion(provider) != version)
            co_return;
        if (key && !key->isEmpty())
            storedKeys_.insert(provider);
    } catch (const PlatformError& error) {
        if (keyVersion(provider) != version)
            co_return;
        unavailableKeys_.insert(provider);
        log("Key storage unavailable (" + nameOf(provider) + ", " + error.code + ")");
    }
}

Task<> AppController::refreshStoredKeys() {
    co_await refreshKeyPresence(ApiProvider::openai);
    notifyListeners();
}

Task<> AppController::retryUnavailableKeys() {
    if (unavailableKeys_.empty())
        co_return;
    for (const ApiProvider provider : std::set(unavailableKeys_)) {
        if (unavailableKeys_.erase(provider) > 0)
            co_await refreshKeyPresence(provider);
    }
    notifyListeners();
}

Task<> AppController::saveOpenAiKey(QString key) {
    if (key.trimmed().isEmpty())
        co_return;
    co_await writeApiKey(secureStore_, ApiProvider::openai, key);
    bumpKeyVersion(ApiProvider::openai);
    unavailableKeys_.erase(ApiProvider::openai);
    storedKeys_.insert(ApiProvider::openai);
    notifyListeners();
}

Task<> AppController::removeOpenAiKey() {
    co_await deleteApiKey(secureStore_, ApiProvider::openai);
    bumpKeyVersion(ApiProvider::openai);
    unavailableKeys_.erase(ApiProvider::openai);
    storedKeys_.erase(ApiProvider::openai);
    notifyListeners();
}

Task<std::optional<QString>> AppController::personalOpenAiKey() const {
    if (!settings_ || !settings_->aiConsentGranted() || !storedKeys_.contains(ApiProvider::openai))
        co_return std::nullopt;
    co_return co_await readApiKey(secureStore_, ApiProvider::openai);
}

bool AppController::openAiKeyMissing(bool managedCanPolish) const {
    return !managedCanPolish && !storedKeys_.contains(ApiProvider::openai);
}

bool AppController::openAiKeyNeeded(bool managedCanPolish) const {
    if (!openAiKeyMissing(managedCanPolish))
        return false;
    // Without a backend the key is the only way to polish, and it is never used without consent or
    // with polishing off: a warning then would be false, for the many who dictate without polishing.
    if (managed_ != nullptr)
        return true;
    return settings_ && settings_->aiConsentGranted() && settings_->engine.refine != RefineEngineId::noop;
}

} // namespace tovrin
