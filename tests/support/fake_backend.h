// The real managed services, talking to a loopback peer that plays the backend.
#pragma once

#include "app/backend/managed_services.h"
#include "tests/support/http_peer.h"
#include "tests/support/manual_clock.h"
#include "tests/support/memory_keychain.h"

namespace tovrin::test {

struct FakeGoogleSignIn final : GoogleSignIn {
    bool canAuthenticate() const override { return available; }
    Task<> initialize(QString clientId, QString serverClientId) override;
    Task<std::optional<QString>> authenticate() override;

    bool available = true;
    bool failsToInitialize = false;
    /// None is a user who cancels.
    std::optional<QString> idToken = "google-id-token";
    /// While set, the user answers only when this completes.
    std::optional<SharedResult<>> gate;
    /// The two client identifiers of each attempt to initialize.
    QList<QStringList> initializations;
};

/// Answers registrations with the tokens "token-1", "token-2" and so on; a test scripts the rest.
void serveRegistration(HttpPeer& peer);

/// A usage report with 100 polishes and 600 s of dictation allowed.
Json usageJson(int polishesUsed = 0, int secondsUsed = 0);
/// An account linked to "me@example.com", with the devices "this" and "phone".
Json accountJson();
PeerReply errorReply(int status, const char* code, Json more = Json::object());

/// A base for fixtures. Let every request end before the test does.
struct FakeBackend {
    FakeBackend();

    ManualClock clock;
    MemoryKeychain keychain;
    HttpPeer peer;
    /// Owned by `services`.
    FakeGoogleSignIn* google = nullptr;
    std::unique_ptr<ManagedServices> services;
};

} // namespace tovrin::test
