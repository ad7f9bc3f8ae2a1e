/*
 * Signs the user in by sending the browser to the provider and trading the code that comes back
 * for an identity token. initialize must run first, as both requests carry the client id it
 * stores. authenticate then makes a new Attempt, which authorize completes with the listener's
 * address and redeem uses again to prove that both requests belong together. None means the user
 * cancelled or ran out of time; other failures are thrown.
 */
#include "app/platform/browser_sign_in.h"

#include "app/platform/configuration.h"
#include "app/platform/redirect_listener.h"
#include "toolkit/json.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <array>

namespace tovrin {
namespace {

constexpr Duration redeemTimeout = 20s;

QString base64Url(const QByteArray& bytes) {
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Eight 32-bit words make 32 random bytes, which become 43 characters without padding: the
// shortest length PKCE accepts for a verifier.
QString newSecret() {
    std::array<quint32, 8> words{};
    QRandomGenerator::system()->generate(words.begin(), words.end());
    return base64Url(QByteArray(reinterpret_cast<const char*>(words.data()), sizeof words));
}

/// Leaves out the fields that have no value.
QByteArray encodeForm(std::initializer_list<std::pair<const char*, QString>> fields) {
    // An empty serverClientId_, for example, drops the audience field instead of sending it blank.
    QByteArrayList pairs;
    for (const auto& [name, value] : fields) {
        if (!value.isEmpty())
            pairs.append(QByteArray(name) + '=' + QUrl::toPercentEncoding(value));
    }
    return pairs.join('&');
}

PlatformError signInFailure(const QString& reason) {
    return PlatformError("sign_in_failed", reason);
}

// Takes its arguments by value because it is spawned and may still be waiting for the browser
// after authorize has returned. An opener that succeeds leaves the answer to the redirect or the
// timer.
Task<> failUnlessOpened(Task<bool> opening, SharedResult<QUrlQuery> answer) {
    if (!co_await opening)
        answer.fail(signInFailure("No browser could be opened"));
}

} // namespace

struct BrowserSignIn::Attempt {
    /// Shows that the redirect answers our request.
    QString state = newSecret();
    /// Shows the provider that the code is redeemed by the program that asked for it.
    QString verifier = newSecret();
    // Set by authorize and sent again by redeem, since OAuth wants the same address in both
    // requests.
    QString redirectUri;
};

BrowserSignIn::BrowserSignIn(Clock& clock, IdentityProvider provider, Opener opener)
    : httpClient_(clock), provider_(std::move(provider)), opener_(std::move(opener)) {}

bool BrowserSignIn::canAuthenticate() const {
    return !configuration::googleClientId().isEmpty();
}

Task<> BrowserSignIn::initialize(QString clientId, QString serverClientId) {
    clientId_ = std::move(clientId);
    serverClientId_ = std::move(serverClientId);
    return completed();
}

Task<std::optional<QString>> BrowserSignIn::authenticate() {
    Attempt attempt;
    const auto code = co_await authorize(attempt);
    if (!code)
        co_return std::nullopt;
    co_return co_await redeem(*code, attempt);
}

Task<std::optional<QString>> BrowserSignIn::authorize(Attempt& attempt) {
    const SharedResult<QUrlQuery> answer;
    const RedirectListener listener(attempt.state, answer);
    attempt.redirectUri = listener.address();
    // Running out of time gives the same answer as a user who declines at the provider, so one
    // check below covers both.
    const Timer abandoned =
        httpClient_.clock().after(patience, [answer] { answer.complete(QUrlQuery("error=access_denied")); });
    spawn(failUnlessOpened(opener_(authorizationAddress(attempt)), answer));

    const QUrlQuery query = co_await answer;
    if (query.queryItemValue("error") == "access_denied")
        co_return std::nullopt;
    // Decoded fully because redeem encodes it again: a code that arrives as 4%2Fab must be kept as
    // 4/ab, or it would go out as 4%252Fab.
    const QString code = query.queryItemValue("code", QUrl::FullyDecoded);
    if (code.isEmpty())
        throw signInFailure("The provider refused the request");
    co_return code;
}

// The browser sees just the hash of the verifier; the verifier itself goes straight to the token
// endpoint in redeem.
QString BrowserSignIn::authorizationAddress(const Attempt& attempt) const {
    const QByteArray challenge =
        QCryptographicHash::hash(attempt.verifier.toLatin1(), QCryptographicHash::Sha256);
    const QByteArray query = encodeForm({
        {"response_type", "code"},
        {"client_id", clientId_},
        {"audience", serverClientId_},
        {"redirect_uri", attempt.redirectUri},
        {"scope", "openid email profile"},
        {"state", attempt.state},
        {"code_challenge", base64Url(challenge)},
        {"code_challenge_method", "S256"},
    });
    return provider_.authorizationEndpoint.toString(QUrl::FullyEncoded) + u'?' + QString::fromLatin1(query);
}

Task<QString> BrowserSignIn::redeem(QString code, Attempt attempt) {
    const QByteArray form = encodeForm({
        {"grant_type", "authorization_code"},
        {"code", code},
        {"code_verifier", attempt.verifier},
        {"redirect_uri", attempt.redirectUri},
        {"client_id", clientId_},
        {"client_secret", configuration::googleClientSecret()},
        {"audience", serverClientId_},
    });
    const HttpResponse response = co_await httpClient_.send(
        {"POST", provider_.tokenEndpoint, {{"content-type", "application/x-www-form-urlencoded"}}, form},
        redeemTimeout);
    if (!response.isSuccess())
        throw signInFailure(QString("The provider answered with status %1").arg(response.status));
    co_return asText(member(parseJson(response.body), "id_token")).value_or("");
}

} // namespace tovrin
