// The one client of the product's backend: this device's identity, the rules that every request
// follows, and the usage that the replies report.
#pragma once

#include "app/backend/account.h"
#include "app/backend/api_exception.h"
#include "app/backend/refine_kit.h"
#include "app/backend/speech_upload.h"
#include "app/backend/usage.h"
#include "app/platform/http.h"
#include "app/platform/secure_store.h"
#include "toolkit/shared_result.h"

#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace tovrin {

class LiveSettlements;

/// The local offset as a zone name; none when it is not a whole number of hours.
std::optional<QString> backendTimeZone();

QString newDeviceId();

struct RefineOptions {
    /// Or "rewrite".
    QString mode = "dictate";
    /// A language code.
    std::optional<QString> translate;
    /// The tone's instruction.
    std::optional<QString> tone;
    /// Null is not sent.
    Json dictionary;
};

/// A request fails with a `BriskoApiException` when it was refused, with a `FormatError` or `TypeError`
/// when the reply is malformed, and with the errors of `HttpClient` and the keychain. The client must
/// outlive its requests.
class BackendClient {
public:
    using TimeZoneSource = std::function<std::optional<QString>()>;
    /// Makes the request for a bearer token, once for each attempt.
    using Request = std::function<HttpRequest(const QString& token)>;
    enum class Content { json, other };

    static constexpr auto platform = "macos";
    static constexpr auto appVersion = "1.0.0";
    static constexpr auto deviceIdKey = "brisko.managed.deviceId";
    static constexpr auto tokenKey = "brisko.managed.token";
    static constexpr Duration defaultTimeout = 20s;

    BackendClient(const QUrl& baseUrl, ManagedSecureStore secureStore, Clock& clock = systemClock(),
                  TimeZoneSource timeZone = backendTimeZone);
    ~BackendClient();
    Q_DISABLE_COPY_MOVE(BackendClient)

    /// Without a trailing "/".
    const QString& baseUrl() const { return baseUrl_; }
    const ManagedSecureStore& secureStore() const { return secureStore_; }
    Clock& clock() const { return httpClient_.clock(); }

    // Identity

    Task<QString> deviceId();
    /// Registers the device when no token is stored.
    Task<QString> token();

    // Sending

    QUrl uri(const QString& path) const;
    HttpHeaders headers(const std::optional<QString>& token, Content content = Content::json) const;
    /// The reply's object. Tries again once after a 401, with a new token, and once after a short rate limit.
    Task<Json> send(Request request, Duration timeout = defaultTimeout);
    Task<Json> get(const QString& path);
    /// A null body is sent as none.
    Task<Json> post(const QString& path, const Json& body);

    // Usage

    const std::optional<UsageStatus>& usageStatus() const { return usageStatus_; }
    bool dictationExhausted() const { return dictationExhausted_; }
    /// This and the merges ignore anything but an object.
    void applyUsageStatus(const Json& value);
    void mergeSharedAllowance(const Json& value) { mergeAllowance("sharedAi", value); }
    void mergeCallAllowance(const Json& value) { mergeAllowance("call", value); }

    std::function<void(const UsageStatus&)> onUsage;

    // Endpoints, in backend_endpoints.cpp

    Task<UsageStatus> fetchUsage();
    Task<QString> refine(Json context, QString raw, RefineOptions options = {});
    Task<QString> transcribe(QString audioPath, QString language, std::optional<QString> prompt);
    /// None when the cached version is current, and after any failure.
    Task<std::optional<RefineKit>> fetchRefineKit(std::optional<QString> cachedVersion);
    Task<> reportLiveEnd(QString sessionId, std::int64_t usedSec);
    Task<AccountState> fetchAccount();
    Task<AccountState> postAccount(QString suffix, Json body);
    Task<SettingsSyncRecord> getSettingsSync();
    Task<SettingsSyncRecord> putSettingsSync(std::optional<QString> baseUpdatedAt, Json blob);

private:
    friend class LiveSettlements;

    Task<std::optional<QString>> knownToken();
    Task<QString> reRegister();
    Task<QString> registerDevice();

    Task<Json> sendJson(const QByteArray& method, const QString& path, const Json& body);
    Json checkResponse(const HttpResponse& response);
    void mergeAllowance(const char* key, const Json& value);

    Task<Json> fetchRefinePromptPack(const std::optional<QString>& cachedVersion);
    AccountState parseAccountResponse(const Json& reply);

    QString baseUrl_;
    ManagedSecureStore secureStore_;
    TimeZoneSource timeZone_;
    HttpClient httpClient_;
    std::optional<UsageStatus> usageStatus_;
    bool dictationExhausted_ = false;
    std::optional<QString> cachedToken_;
    std::optional<SharedResult<QString>> registration_;
    std::unique_ptr<LiveSettlements> settlements_;
};

} // namespace tovrin
