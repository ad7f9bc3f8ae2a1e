// The program's keychain items: the user's own API keys, and those of the managed mode.
#pragma once

#include "app/platform/keychain.h"
#include "toolkit/enum_names.h"
#include "toolkit/errors.h"

namespace tovrin {

enum class KeychainAccess { whenUnlocked, afterFirstUnlockOnThisDevice };

/// A handle to the items of one access class. The Secret Service has no such classes, so here the two
/// differ in type alone, which keeps personal keys and managed items from being mixed up.
template <KeychainAccess>
class KeychainItems {
public:
    explicit KeychainItems(Keychain& keychain = systemKeychain()) : keychain_(&keychain) {}

    Task<std::optional<QString>> read(const QString& key) const { return keychain_->read(key); }
    Task<> write(const QString& key, const QString& value) const { return keychain_->write(key, value); }
    Task<> remove(const QString& key) const { return keychain_->remove(key); }

private:
    Keychain* keychain_;
};

using SecureStore = KeychainItems<KeychainAccess::whenUnlocked>;
using ManagedSecureStore = KeychainItems<KeychainAccess::afterFirstUnlockOnThisDevice>;

enum class ApiProvider { anthropic, gemini, openai, elevenlabs };
constexpr auto enumNames(ApiProvider) {
    return std::array{"anthropic", "gemini", "openai", "elevenlabs"};
}

QString displayName(ApiProvider provider);

QString apiKeyStorageKey(ApiProvider provider);
Task<std::optional<QString>> readApiKey(const SecureStore& store, ApiProvider provider);
Task<> writeApiKey(const SecureStore& store, ApiProvider provider, const QString& key);
Task<> deleteApiKey(const SecureStore& store, ApiProvider provider);

/// Holds a personal key so that printing its owner can't show it.
class KeyAccess {
public:
    explicit KeyAccess(QString key = {}) : key_(std::move(key)) {}

    /// The value of the "authorization" header, the one use of a key.
    QByteArray bearer() const { return "Bearer " + key_.toUtf8(); }
    /// What a peer answered, with the key blotted out, also where it is quoted with its middle masked.
    QString redacted(QString text) const;
    QString toString() const { return "KeyAccess(…)"; }

private:
    QString key_;
};

class MissingApiKeyException : public Error {
public:
    explicit MissingApiKeyException(QString engineName);
    QString engine;
};

} // namespace tovrin
