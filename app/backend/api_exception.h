// The error for a request that the backend answered, but not with what was asked for.
#pragma once

#include "app/backend/sync_blob.h"
#include "app/platform/http.h"
#include "toolkit/errors.h"
#include "toolkit/json.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace tovrin {

class BriskoApiException : public Error {
public:
    BriskoApiException(int httpStatus, QString errorCode, std::optional<QString> errorKind = std::nullopt);

    /// Fails with a `TypeError`.
    static BriskoApiException fromResponse(const HttpResponse& response);

    bool isQuotaExceeded() const { return is(429, "quota"); }
    bool isRateLimited() const { return is(429, "rate_limited"); }
    bool isNoAccount() const { return is(409, "no_account"); }
    bool isConflict() const { return is(409, "conflict"); }
    bool isTooManyAttempts() const { return is(422, "too_many_attempts"); }
    bool isCodeExpired() const { return is(422, "expired"); }
    bool isBadCode() const { return is(422, "bad_code"); }
    bool isBadIdentity() const { return is(422, "bad_identity"); }

    /// The copy of the settings that a push ran into; none for any error but a conflict.
    std::optional<SettingsSyncRecord> conflictRecord() const;

    int status;
    QString code;
    std::optional<QString> kind;
    std::optional<std::int64_t> retryAfterSec;
    /// The reply when it is an object, else null.
    Json body;

private:
    bool is(int wantedStatus, const char* wantedCode) const {
        return status == wantedStatus && code == wantedCode;
    }
};

} // namespace tovrin
