/*
 * Turns an unsuccessful reply into an exception with a code, a kind and a waiting time, and reads
 * the stored settings out of a conflict. Replies that are not JSON still give a usable error.
 */
#include "app/backend/api_exception.h"

namespace tovrin {
namespace {

QString describe(int status, const QString& code, const std::optional<QString>& kind) {
    const QString summary = QString::number(status) + u' ' + code;
    return "BriskoApiException(" + (kind ? QString(summary + u' ' + *kind) : summary) + u')';
}

std::optional<std::int64_t> retryAfterHeader(const HttpResponse& response) {
    bool isNumber = false;
    // A missing header or one that holds a date is not a number and gives none.
    const std::int64_t seconds = response.header("retry-after").value_or("").toLongLong(&isNumber);
    return isNumber ? std::optional(seconds) : std::nullopt;
}

} // namespace

// The base is initialized first, so describe sees the texts before they are moved into the
// members.
BriskoApiException::BriskoApiException(int httpStatus, QString errorCode, std::optional<QString> errorKind)
    : Error(describe(httpStatus, errorCode, errorKind)),
      status(httpStatus),
      code(std::move(errorCode)),
      kind(std::move(errorKind)) {}

BriskoApiException BriskoApiException::fromResponse(const HttpResponse& response) {
    Json body = tryParseJson(response.utf8Body()).value_or(Json());
    // Without an error text the status stands in: 502 gives "http_502".
    const QString code = typedText(member(body, "error")).value_or(QString("http_%1").arg(response.status));
    BriskoApiException error(response.status, code, typedText(member(body, "kind")));
    const auto statedWait = typedTruncated(member(body, "retryAfterSec"));
    // A wait stated in the body wins over the header, even when it is 0.
    error.retryAfterSec = statedWait ? statedWait : retryAfterHeader(response);
    // Moved last, since the fields above are read from it.
    if (body.is_object())
        error.body = std::move(body);
    return error;
}

std::optional<SettingsSyncRecord> BriskoApiException::conflictRecord() const {
    if (!isConflict())
        return std::nullopt;
    return SettingsSyncRecord::fromJson(body);
}

} // namespace tovrin
