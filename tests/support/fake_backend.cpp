/*
 * Connects the real services to a loopback peer and a scripted Google sign-in, and builds JSON for
 * a test to serve. Registration is scripted before the services exist, so even their first request
 * finds it. Other routes are left to the test.
 */
#include "tests/support/fake_backend.h"

#include <atomic>

namespace tovrin::test {

Task<> FakeGoogleSignIn::initialize(QString clientId, QString serverClientId) {
    initializations.append(QStringList{clientId, serverClientId});
    if (failsToInitialize)
        throw PlatformError("init_failed");
    co_return;
}

Task<std::optional<QString>> FakeGoogleSignIn::authenticate() {
    // `idToken` is read after the gate, so a test can still change the answer while the sign-in
    // waits.
    if (gate)
        co_await *gate;
    co_return idToken;
}

void serveRegistration(HttpPeer& peer) {
    // The peer copies a script for each request and runs it unlocked on a server thread, hence a
    // shared and atomic count.
    peer.on("POST /v1/device/register", [count = std::make_shared<std::atomic_int>(0)](const PeerRequest&) {
        return jsonReply({{"token", QString("token-%1").arg(++*count)}});
    });
}

Json usageJson(int polishesUsed, int secondsUsed) {
    return {{"dictation", {{"usedSec", secondsUsed}, {"limitSec", 600}}},
            {"refine", {{"used", polishesUsed}, {"limit", 100}}}};
}

Json accountJson() {
    return parseJson(R"({
        "account": {"id": "a1", "identities": [{"provider": "email", "email": "me@example.com"}]},
        "devices": [{"id": "this", "platform": "macos", "current": true}, {"id": "phone", "platform": "ios"}]
    })");
}

PeerReply errorReply(int status, const char* code, Json more) {
    more["error"] = code;
    return jsonReply(more, status);
}

FakeBackend::FakeBackend() {
    serveRegistration(peer);
    auto signIn = std::make_unique<FakeGoogleSignIn>();
    google = signIn.get();
    services = std::make_unique<ManagedServices>(QUrl(peer.url()), keychain, clock, std::move(signIn));
}

} // namespace tovrin::test
