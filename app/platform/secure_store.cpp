/*
 * Files each provider's API key in the keychain under a name of its own, and blots keys out of
 * text that is to be shown. Reading, writing and deleting share `apiKeyStorageKey`, so they meet
 * at the same item.
 */
#include "app/platform/secure_store.h"

#include <QRegularExpression>

namespace tovrin {

QString displayName(ApiProvider provider) {
    constexpr std::array names{"Anthropic", "Gemini", "OpenAI", "ElevenLabs"};
    // The order must follow `ApiProvider`; a value past the end throws.
    return names.at(static_cast<std::size_t>(provider));
}

QString apiKeyStorageKey(ApiProvider provider) {
    return "brisko.apikey." + nameOf(provider);
}

Task<std::optional<QString>> readApiKey(const SecureStore& store, ApiProvider provider) {
    return store.read(apiKeyStorageKey(provider));
}

Task<> writeApiKey(const SecureStore& store, ApiProvider provider, const QString& key) {
    return store.write(apiKeyStorageKey(provider), key.trimmed());
}

Task<> deleteApiKey(const SecureStore& store, ApiProvider provider) {
    return store.remove(apiKeyStorageKey(provider));
}

QString KeyAccess::redacted(QString text) const {
    static const QRegularExpression maskedKey(R"(\bsk-[\w*-]+)");
    const QString blot = "***";
    // Replacing an empty text would put a blot between all characters.
    if (const QString key = key_.trimmed(); !key.isEmpty())
        text.replace(key, blot);
    return text.replace(maskedKey, blot);
}

MissingApiKeyException::MissingApiKeyException(QString engineName)
    : Error("MissingApiKeyException: " + engineName + " 엔진에는 API 키가 필요하다"),
      engine(std::move(engineName)) {}

} // namespace tovrin
