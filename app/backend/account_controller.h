// This device's link to an account, and the sync of the settings that goes with it. Everything runs
// one action at a time.
#pragma once

#include "app/backend/backend_client.h"
#include "app/platform/google_sign_in.h"
#include "app/settings/settings.h"
#include "toolkit/notifier.h"
#include "toolkit/serial_chain.h"

#include <functional>
#include <memory>
#include <optional>

namespace tovrin {

class AccountController : public ChangeNotifier {
public:
    using SettingsGetter = std::function<Settings()>;
    using SettingsApplier = std::function<void(const Settings&)>;

    AccountController(BackendClient& backend, std::unique_ptr<GoogleSignIn> google);

    /// None for a guest.
    const std::optional<Account>& account() const { return state_.account; }
    const QList<AccountDevice>& devices() const { return state_.devices; }
    /// One of the user's actions is running.
    bool busy() const { return busy_; }
    /// False when this build has no Google client to sign in with.
    bool canSignInWithGoogle() const { return google_->canAuthenticate(); }

    /// Asks the backend whose device this is. Never fails.
    Task<> refreshAccount();

    // The user's actions. While one is running, another does nothing.

    /// Ends without a change when the user cancels.
    Task<> signInWith(const QString& provider, const QString& inviteCode = {});
    Task<> startEmailSignIn(const QString& email, const QString& lang);
    Task<> verifyEmailCode(const QString& email, const QString& code, const QString& inviteCode = {});
    /// Without an id, this device.
    Task<> unlinkDevice(const std::optional<QString>& deviceId = std::nullopt);
    Task<> deleteAccount();

    // Settings sync, in account_sync.cpp

    /// The settings as they are now do not count as a change.
    void attach(SettingsGetter settingsGetter, SettingsApplier settingsApplier);
    void onSettingsChanged(const Settings& settings);

private:
    using Action = std::function<Task<>()>;

    Task<> serialized(Action action) { return chain_.run(std::move(action)); }
    Task<> runBusy(Action action);
    void setBusy(bool busy);

    Task<std::optional<QString>> idTokenFrom(const QString& provider);
    Task<std::optional<QString>> googleIdToken();
    Task<> signIn(Task<AccountState> request);
    void setAccountState(AccountState state);
    void signOutLocally() { setAccountState({}); }
    Task<> refreshUsageQuietly();
    bool isThisDevice(const QString& deviceId) const;

    bool canSync() const { return account() && settingsGetter_; }
    void cancelPendingSync();
    Task<> syncUnlessCancelled(std::uint64_t generation);
    Task<> guardSync(Task<> step);
    Task<> pullSettings();
    Task<> pushSettings();
    void mergeRemoteSettings(const Json& blob);
    /// Remembers the blob of the settings; true when it is not the one last seen.
    bool noteBlob(const Settings& settings);

    BackendClient& backend_;
    std::unique_ptr<GoogleSignIn> google_;
    bool googleInitialized_ = false;
    AccountState state_;
    bool busy_ = false;
    SerialChain chain_;

    SettingsGetter settingsGetter_;
    SettingsApplier settingsApplier_;
    /// The revision of the backend's copy that the local settings were last reconciled with.
    std::optional<QString> baseRevision_;
    /// A pull has ended since the account last changed, so a push overwrites nothing unseen.
    bool synced_ = false;
    QByteArray lastBlob_;
    Timer syncTimer_;
    std::uint64_t syncGeneration_ = 0;
};

} // namespace tovrin
