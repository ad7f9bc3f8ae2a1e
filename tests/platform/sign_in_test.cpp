/*
 * Plays the browser and the provider around one BrowserSignIn. Its opener launches nothing but
 * stores the address, from which `begin` takes the query that the later steps rely on. `visit` and
 * `comeBack` then call the redirect address as a browser would, the second with the state of the
 * current attempt. An accepted code is exchanged at the peer's token route, and the id token found
 * there becomes the result. `begin` has to come first, since both the port and the state belong to
 * an attempt.
 */
#include "app/platform/browser_sign_in.h"
#include "tests/support/http_peer.h"
#include "tests/support/manual_clock.h"
#include "tests/support/support.h"

#include <QCryptographicHash>
#include <QTcpSocket>
#include <QUrlQuery>

namespace tovrin::test {
namespace {

// Decodes percent escapes fully, so `4%2Fa%2Bb` is read as `4/a+b`.
QString field(const QUrlQuery& query, const char* name) {
    return query.queryItemValue(name, QUrl::FullyDecoded);
}

struct SignIn : testing::Test {
    SignIn() { await(signIn.initialize("desktop", "server")); }

    // Reads `opened` straight after the call, so `authenticate` must have run the opener by the
    // time it hands back its task.
    Task<std::optional<QString>> begin() {
        auto attempt = signIn.authenticate();
        asked = QUrlQuery(opened);
        return attempt;
    }
    // Gives the status of the page that the browser would show, and throws NetworkError once
    // nothing listens at the redirect address.
    int visit(const QString& query) const {
        return await(browser.send({.url = field(asked, "redirect_uri") + "/?" + query}, 20s)).status;
    }
    int comeBack(const QString& query) const {
        return visit("state=" + field(asked, "state") + u'&' + query);
    }

    ManualClock clock;
    HttpPeer provider;
    HttpClient browser{clock};
    QUrl opened;
    QUrlQuery asked;
    // Comes after `provider`, whose addresses it needs, and after `opened`, which its opener
    // writes to.
    BrowserSignIn signIn{
        clock, {provider.url("/auth"), provider.url("/token")}, [this](const QString& address) {
            opened = address;
            return completed(true);
        }};
};

TEST_F(SignIn, TheCodeIsRedeemedWithTheVerifierThatTheBrowserNeverSaw) {
    const ScopedEnvironment secret("TOVRIN_GOOGLE_CLIENT_SECRET", "issued");
    const ConsoleCapture console;
    provider.on("GET /auth", [](const PeerRequest& request) {
        const QUrlQuery query(QUrl(request.target));
        // The code goes out percent-encoded and is expected back as `4/a+b` in the token request,
        // so it must be decoded and encoded once on its way.
        const QString back = field(query, "redirect_uri") + "/?code=4%2Fa%2Bb&state=" + field(query, "state");
        return PeerReply{302, "", {{"Location", back.toUtf8()}}};
    });
    provider.on("POST /token", jsonReply({{"id_token", "identity"}}));

    auto attempt = begin();
    // The client does not follow redirects, so the test takes the address out of the 302 and
    // visits it in a second step.
    const QString back = await(browser.send({.url = opened}, 20s)).header("location").value();
    EXPECT_TRUE(await(browser.send({.url = back}, 20s)).body.contains("close this tab"));
    EXPECT_EQ(await(std::move(attempt)), "identity");

    const QUrlQuery redeemed(QString::fromUtf8(provider.requests("POST /token").at(0).body));
    const QString verifier = field(redeemed, "code_verifier");
    // PKCE asks for a verifier of at least 43 characters.
    EXPECT_GE(verifier.size(), 43);
    // The browser may see the challenge, which is a hash of the verifier, but neither the verifier
    // nor the client secret.
    EXPECT_FALSE(opened.toString().contains(verifier) || opened.toString().contains("issued"));
    // Compares the raw digests: the challenge is decoded from base64url, and the verifier is
    // hashed as the text that was sent.
    EXPECT_EQ(
        QByteArray::fromBase64(field(asked, "code_challenge").toLatin1(), QByteArray::Base64UrlEncoding),
        QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256));
    EXPECT_EQ(field(asked, "code_challenge_method"), "S256");
    EXPECT_EQ(field(asked, "client_id"), "desktop");
    EXPECT_EQ(field(redeemed, "code"), "4/a+b");
    // OAuth wants the token request to repeat the redirect address of the authorization request.
    EXPECT_EQ(field(redeemed, "redirect_uri"), field(asked, "redirect_uri"));
    EXPECT_EQ(field(redeemed, "client_secret"), "issued");
    EXPECT_EQ(field(redeemed, "audience"), "server");
    EXPECT_EQ(console.lines, QStringList());
}

TEST_F(SignIn, ARequestWithoutTheStateNeitherSignsInNorEndsTheWait) {
    auto declined = begin();
    // Kept from an attempt that is over, to show below that a state which was once right does not
    // serve a later attempt.
    const QString oldState = field(asked, "state");
    comeBack("error=access_denied");
    EXPECT_EQ(await(std::move(declined)), std::nullopt);

    auto attempt = begin();
    // One connection says nothing, the other sends a million bytes without ever ending a header.
    // The listener must drop the second and still answer the visits that follow.
    QTcpSocket idle;
    QTcpSocket flood;
    for (QTcpSocket* socket : {&idle, &flood})
        socket->connectToHost("127.0.0.1", QUrl(field(asked, "redirect_uri")).port());
    flood.write(QByteArray(1'000'000, 'a'));
    ASSERT_TRUE(eventually([&] { return flood.state() == QAbstractSocket::UnconnectedState; }));
    for (const QString& query :
         QStringList{"code=forged", "code=forged&state=" + oldState, "error=access_denied"})
        EXPECT_EQ(visit(query), 400);
    // The refused visits must leave the attempt waiting and send no code to the provider; the real
    // return still succeeds afterwards.
    EXPECT_FALSE(attempt.isReady());
    EXPECT_TRUE(provider.requests().empty());

    provider.on("POST /token", jsonReply({{"id_token", "identity"}}));
    EXPECT_EQ(comeBack("code=real"), 200);
    EXPECT_EQ(await(std::move(attempt)), "identity");
}

TEST_F(SignIn, AClosedTabCancelsAndFreesThePort) {
    auto attempt = begin();
    // When the patience runs out the result is empty, as after a refusal by the user, and the late
    // visit finds nobody listening.
    clock.advance(BrowserSignIn::patience);
    EXPECT_EQ(await(std::move(attempt)), std::nullopt);
    EXPECT_THROW(comeBack("code=late"), NetworkError);
}

TEST_F(SignIn, WhatTheProviderRefusesIsAFailure) {
    const auto outcome = [&](const QString& query) {
        auto attempt = begin();
        comeBack(query);
        return await(std::move(attempt));
    };
    // Given out one by one to the token requests. The first visit carries an error and no code, so
    // the 400 meets the second visit, the page that is not JSON the third, and the id token that
    // is a number the fourth, which yields an empty string.
    provider.onEach(
        "POST /token",
        {jsonReply({{"error", "invalid_grant"}}, 400), {200, "<html>"}, jsonReply({{"id_token", 5}})});
    EXPECT_THROW(outcome("error=invalid_client"), PlatformError);
    EXPECT_THROW(outcome("code=c"), PlatformError);
    EXPECT_THROW(outcome("code=c"), FormatError);
    EXPECT_EQ(outcome("code=c"), "");
}

TEST_F(SignIn, AMissingBrowserFailsAtOnce) {
    // With an empty folder as the whole search path no opener can be found. The clock is never
    // moved, so the failure cannot come from a timeout.
    const ScopedEnvironment path("PATH", scratchPath("empty"));
    BrowserSignIn withSystemOpener(clock, {provider.url("/auth"), provider.url("/token")});
    EXPECT_THROW(await(withSystemOpener.authenticate()), PlatformError);
}

} // namespace
} // namespace tovrin::test
