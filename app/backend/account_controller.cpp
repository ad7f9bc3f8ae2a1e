/*
 * Carries out the account actions: it sends the request, replaces the local state and then pulls
 * the settings or refreshes the usage. The user's actions pass through runBusy, which drops a
 * second one, and then through the serial chain, which they share with refreshAccount and the
 * settings sync. Replacing the state also resets the sync, so that nothing from the previous
 * account is carried over.
 */
#include "app/backend/account_controller.h"

#include "app/platform/configuration.h"
#include "toolkit/console.h"
#include "toolkit/text.h"

#include <QScopeGuard>

#include <algorithm>

namespace tovrin {
namespace {

Json withInviteCode(Json body, const QString& inviteCode) {
    putIfSet(body, "inviteCode", trimmedOrNone(inviteCode));
    return body;
}

Task<std::optional<QString>> appleIdToken() {
    throw Error("Apple sign-in is unavailable");
}

} // namespace

AccountController::AccountController(BackendClient& backend, std::unique_ptr<GoogleSignIn> google)
    : backend_(backend), google_(std::move(google)) {}

Task<> AccountController::refreshAccount() {
    return serialized([this]() -> Task<> {
        try {
            // The request is made inside the action, so it waits for whatever is ahead in the
            // chain. Sync errors are dealt with in guardSync; this handler is for a failed lookup,
            // which leaves the state as it was.
            co_await signIn(backend_.fetchAccount());
        } catch (const std::exception& error) {
            printLine("account lookup: " + errorTypeName(error));
        }
    });
}

Task<> AccountController::signInWith(const QString& provider, const QString& inviteCode) {
    return runBusy([this, provider, inviteCode]() -> Task<> {
        const auto idToken = co_await idTokenFrom(provider);
        // No token means that the user cancelled, so nothing is sent.
        if (!idToken)
            co_return;
        const Json body = withInviteCode({{"provider", provider}, {"idToken", *idToken}}, inviteCode);
        co_await signIn(backend_.postAccount("/link", body));
    });
}

Task<> AccountController::startEmailSignIn(const QString& email, const QString& lang) {
    return runBusy([this, email, lang]() -> Task<> {
        co_await backend_.post("/v1/account/email/start", {{"email", email.trimmed()}, {"lang", lang}});
    });
}

Task<> AccountController::verifyEmailCode(const QString& email, const QString& code,
                                          const QString& inviteCode) {
    const Json body = withInviteCode({{"email", email.trimmed()}, {"code", code.trimmed()}}, inviteCode);
    return runBusy([this, body] { return signIn(backend_.postAccount("/email/verify", body)); });
}

Task<> AccountController::unlinkDevice(const std::optional<QString>& deviceId) {
    return runBusy([this, deviceId]() -> Task<> {
        Json body = Json::object();
        putIfSet(body, "deviceId", deviceId);
        co_await backend_.post("/v1/account/unlink", body);
        // Unlinking another device only takes it off the list. Without an id, or with this
        // device's own, the whole local state goes.
        if (deviceId && !isThisDevice(*deviceId)) {
            state_.devices.removeIf([&](const AccountDevice& device) { return device.id == deviceId; });
            co_return;
        }
        signOutLocally();
        co_await refreshUsageQuietly();
    });
}

Task<> AccountController::deleteAccount() {
    return runBusy([this]() -> Task<> {
        co_await backend_.post("/v1/account/delete", nullptr);
        signOutLocally();
        co_await refreshUsageQuietly();
    });
}

Task<> AccountController::runBusy(Action action) {
    // Set before the action joins the chain, so a second action is dropped even while the first
    // still waits behind a sync.
    if (busy_)
        co_return;
    setBusy(true);
    // Clears the flag when the action throws, too; otherwise every later action would be ignored.
    const auto ended = qScopeGuard([this] { setBusy(false); });
    co_await serialized(std::move(action));
}

void AccountController::setBusy(bool busy) {
    busy_ = busy;
    notifyListeners();
}

Task<std::optional<QString>> AccountController::idTokenFrom(const QString& provider) {
    if (provider == "google")
        return googleIdToken();
    if (provider == "apple")
        return appleIdToken();
    throw ArgumentError("provider", provider);
}

Task<std::optional<QString>> AccountController::googleIdToken() {
    if (!google_->canAuthenticate())
        throw Error("Google sign-in is unavailable");
    if (!googleInitialized_) {
        co_await google_->initialize(configuration::googleClientId(), configuration::googleServerClientId());
        // Set only after success, so a failed initialization is tried again at the next sign-in.
        googleInitialized_ = true;
    }
    const auto idToken = co_await google_->authenticate();
    // None is a cancelled sign-in and passes through quietly, but an empty token is an error.
    if (idToken && idToken->isEmpty())
        throw Error("The provider returned no identity token");
    co_return idToken;
}

Task<> AccountController::signIn(Task<AccountState> request) {
    // The state has to be in place before the pull, because canSync looks for an account. If the
    // request fails, the old state stays.
    setAccountState(co_await request);
    co_await guardSync(pullSettings());
}

// Forgetting the revision and synced_ makes the next sync start with a pull, and cancelling drops
// a sync scheduled for the previous account. Listeners are told last, when all of this holds.
void AccountController::setAccountState(AccountState state) {
    state_ = std::move(state);
    synced_ = false;
    baseRevision_.reset();
    cancelPendingSync();
    notifyListeners();
}

Task<> AccountController::refreshUsageQuietly() {
    // The account change is already done by now, so a failed refresh is only printed.
    try {
        co_await backend_.fetchUsage();
    } catch (const std::exception& error) {
        printLine("account quota refresh: " + errorTypeName(error));
    }
}

bool AccountController::isThisDevice(const QString& deviceId) const {
    // Relies on the current flag in the backend's list; with an empty list no id counts as this
    // device.
    return std::ranges::any_of(
        devices(), [&](const AccountDevice& device) { return device.current && device.id == deviceId; });
}

} // namespace tovrin
