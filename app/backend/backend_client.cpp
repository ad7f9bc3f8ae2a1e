/*
 * Sends requests to the backend as one registered device and keeps the usage that the replies
 * report. get() and sendJson() hand send() a function that builds the request for a bearer token;
 * send() obtains the token, repeats the request where that can help and passes the last response
 * to checkResponse(). The token comes from memory, then from the keychain, then from a
 * registration that concurrent callers share. Usage found in replies and in refusals goes through
 * applyUsageStatus(), which also sets dictationExhausted_ and calls onUsage.
 */
#include "app/backend/backend_client.h"

#include "app/backend/live_settlements.h"

#include <QDateTime>
#include <QUuid>

#include <algorithm>

namespace tovrin {
namespace {

constexpr qsizetype shortestDeviceId = 8;
constexpr std::int64_t longestRetryWaitSec = 2;

// The paths given to uri() bring their own leading slash, so a base that kept one would yield a
// double slash.
QString withoutTrailingSlashes(QString text) {
    while (text.endsWith(u'/'))
        text.chop(1);
    return text;
}

/// A stored token that fits no header would fail every request, even the one that could replace it.
bool isUsableToken(const std::optional<QString>& token) {
    return token && !token->isEmpty() && !token->contains(u'\r') && !token->contains(u'\n');
}

/// How long to wait before trying again; none unless the reply is a rate limit worth sitting out.
std::optional<Duration> retryWait(const HttpResponse& response) {
    if (response.status != 429)
        return std::nullopt;
    const auto error = BriskoApiException::fromResponse(response);
    // A wait of 2 seconds is accepted and one of 3 is not; a rate limit that states no wait is not
    // retried either.
    if (!error.isRateLimited() || !error.retryAfterSec || *error.retryAfterSec > longestRetryWaitSec)
        return std::nullopt;
    return std::chrono::seconds(std::max<std::int64_t>(*error.retryAfterSec, 0));
}

// An empty body counts as an empty object, so callers can look up members without a special case.
// Any other body that is not an object is an error despite the successful status.
Json successfulBody(const HttpResponse& response) {
    if (response.body.isEmpty())
        return Json::object();
    Json body = parseJson(response.utf8Body());
    if (!body.is_object())
        throw BriskoApiException(response.status, "bad_response");
    return body;
}

} // namespace

std::optional<QString> backendTimeZone() {
    // An offset of 32400 seconds gives 9 and 0, hence "Etc/GMT-9"; 19800 seconds leave a rest of
    // 1800 and so give no zone.
    const auto [hours, rest] = std::div(QDateTime::currentDateTime().offsetFromUtc(), 3600);
    if (rest != 0)
        return std::nullopt;
    // The "Etc" zones count westwards.
    return hours == 0 ? "UTC" : QString::asprintf("Etc/GMT%+d", -hours);
}

QString newDeviceId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

BackendClient::BackendClient(const QUrl& baseUrl, ManagedSecureStore secureStore, Clock& clock,
                             TimeZoneSource timeZone)
    : baseUrl_(withoutTrailingSlashes(baseUrl.toString())),
      secureStore_(secureStore),
      timeZone_(std::move(timeZone)),
      httpClient_(clock) {}

BackendClient::~BackendClient() = default;

Task<QString> BackendClient::deviceId() {
    const auto stored = co_await secureStore_.read(deviceIdKey);
    // A stored id of fewer than eight characters is treated as missing and overwritten.
    if (stored && stored->size() >= shortestDeviceId)
        co_return *stored;
    const QString id = newDeviceId();
    co_await secureStore_.write(deviceIdKey, id);
    co_return id;
}

Task<QString> BackendClient::token() {
    if (const auto known = co_await knownToken())
        co_return *known;
    co_return co_await reRegister();
}

// An unusable stored token is passed over, so token() goes on to register and registerDevice()
// sends no authorization header.
Task<std::optional<QString>> BackendClient::knownToken() {
    if (cachedToken_)
        co_return cachedToken_;
    const auto stored = co_await secureStore_.read(tokenKey);
    // A registration may have ended while the keychain was being read.
    if (!cachedToken_ && isUsableToken(stored))
        cachedToken_ = stored;
    co_return cachedToken_;
}

// Callers that arrive during a registration join it, so several requests refused at once cause a
// single one. A settled registration, failed or not, is replaced by a new one.
Task<QString> BackendClient::reRegister() {
    if (!registration_ || registration_->isSettled())
        registration_.emplace(registerDevice());
    return registration_->task();
}

Task<QString> BackendClient::registerDevice() {
    const QString id = co_await deviceId();
    const auto oldToken = co_await knownToken();
    const Json body{{"platform", platform}, {"deviceId", id}, {"appVersion", appVersion}};
    const HttpResponse response = co_await httpClient_.send(
        {"POST", uri("/v1/device/register"), headers(oldToken), encodeJson(body)}, defaultTimeout);

    const Json reply = checkResponse(response);
    const auto newToken = asText(member(reply, "token"));
    if (!isUsableToken(newToken))
        throw BriskoApiException(response.status, "bad_response");
    // Set before the keychain write suspends, so that requests starting meanwhile already get the
    // new token from knownToken().
    cachedToken_ = newToken;
    co_await secureStore_.write(tokenKey, *newToken);
    applyUsageStatus(member(reply, "quota"));
    co_return *newToken;
}

QUrl BackendClient::uri(const QString& path) const {
    return {baseUrl_ + path};
}

HttpHeaders BackendClient::headers(const std::optional<QString>& token, Content content) const {
    HttpHeaders result;
    if (content == Content::json)
        result.emplaceBack("content-type", "application/json");
    if (token)
        result.emplaceBack("authorization", "Bearer " + token->toUtf8());
    if (const auto zone = timeZone_())
        result.emplaceBack("x-timezone", zone->toUtf8());
    return result;
}

// The request is built anew for each attempt, because the bearer may have changed. At most three
// are sent: one answered with 401, one with a short 429 after the new registration, and a last one
// whose result stands whatever it is.
Task<Json> BackendClient::send(Request request, Duration timeout) {
    QString bearer = co_await token();
    HttpResponse response = co_await httpClient_.send(request(bearer), timeout);
    if (response.status == 401) {
        bearer = co_await reRegister();
        response = co_await httpClient_.send(request(bearer), timeout);
    }
    if (const auto wait = retryWait(response)) {
        if (*wait > 0s)
            co_await clock().delay(*wait);
        response = co_await httpClient_.send(request(bearer), timeout);
    }
    co_return checkResponse(response);
}

Task<Json> BackendClient::get(const QString& path) {
    return send([this, url = uri(path)](const QString& bearer) {
        return HttpRequest{"GET", url, headers(bearer, Content::other)};
    });
}

Task<Json> BackendClient::post(const QString& path, const Json& body) {
    return sendJson("POST", path, body);
}

Task<Json> BackendClient::sendJson(const QByteArray& method, const QString& path, const Json& body) {
    // Encoded now, since the caller's body need not live until the request is sent or repeated.
    const QByteArray bytes = body.is_null() ? QByteArray() : encodeJson(body);
    return send([this, method, url = uri(path), bytes](const QString& bearer) {
        return HttpRequest{method, url, headers(bearer), bytes};
    });
}

// Refusals carry usage too, so it is taken over before the error is thrown.
Json BackendClient::checkResponse(const HttpResponse& response) {
    if (response.isSuccess())
        return successfulBody(response);
    auto error = BriskoApiException::fromResponse(response);
    if (error.isQuotaExceeded() && error.kind == "dictation")
        dictationExhausted_ = true;
    applyUsageStatus(member(error.body, "quota"));
    mergeSharedAllowance(member(error.body, "sharedAi"));
    throw std::move(error);
}

void BackendClient::applyUsageStatus(const Json& value) {
    if (!value.is_object())
        return;
    // The status is replaced only once fromJson() has succeeded; if it throws, the previous one
    // stays and onUsage is not called.
    usageStatus_ = UsageStatus::fromJson(value);
    dictationExhausted_ = usageStatus_->dictation.exhausted();
    if (onUsage)
        onUsage(*usageStatus_);
}

// Lays one allowance over the JSON of the known status and applies the whole, so that the
// exhausted flag and onUsage follow. Without a known status the allowance is dropped, as there is
// nothing to complete it with.
void BackendClient::mergeAllowance(const char* key, const Json& value) {
    if (!value.is_object() || !usageStatus_)
        return;
    Json merged = usageStatus_->toJson();
    merged[key] = value;
    applyUsageStatus(merged);
}

} // namespace tovrin
