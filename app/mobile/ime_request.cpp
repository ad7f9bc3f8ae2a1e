/*
 * Turns the keyboard's loosely typed JSON into a request, picks out the settings such a request
 * needs, and reduces a failure to one short code. Fields are read one by one, so a bad value costs
 * only that field, which becomes none or its default. The error side rethrows a stored exception,
 * sorts it by type and then, for service errors, by status and message. The one piece of state is
 * CancelledIds, a bounded list ordered by age.
 */
#include "app/mobile/ime_request.h"

#include "app/backend/api_exception.h"
#include "app/dictation/speech/speech_engine.h"
#include "app/platform/http.h"
#include "app/platform/secure_store.h"

#include <algorithm>
#include <array>

namespace tovrin {
namespace {

constexpr std::int64_t answerMarginMs = 2'000;
constexpr std::int64_t shortestLimitMs = 1'000;

// Quota is settled before the rate limit, so an error that meets both tests counts as
// "managed_quota". A rate limit gives "network" here, whereas an engine's 429 gives "quota" below.
QString codeOf(const BriskoApiException& error) {
    if (error.isQuotaExceeded())
        return "managed_quota";
    if (error.status == 422 && error.code == "script_mismatch")
        return "script";
    if (error.isRateLimited())
        return "network";
    return error.status >= 500 ? "network" : "other";
}

// The key test comes first, so a 400 whose message names a bad key gives "auth", while a plain
// 400, or no status at all, ends as "other".
QString codeOf(const EngineException& error) {
    if (isInvalidKeyError(error.httpStatus, error.message))
        return "auth";
    if (error.httpStatus == 429)
        return "quota";
    return error.httpStatus && *error.httpStatus >= 500 ? "network" : "other";
}

} // namespace

ImeRequest ImeRequest::fromJson(const Json& arguments) {
    const Json& map = arguments.is_object() ? arguments : Json::object();
    const auto text = [&](const char* key) { return asText(member(map, key)); };
    const Json& requestId = member(map, "requestId");
    return {
        .wavPath = text("wavPath"),
        .pressedMs = asTruncated(member(map, "pressedMs")).value_or(0),
        .rewrite = member(map, "mode") == "rewrite",
        .appId = text("appId"),
        .appName = text("appName"),
        .textBeforeCursor = text("textBeforeCursor"),
        .selectedText = text("selectedText"),
        .incognito = isTrue(member(map, "incognito")),
        .numeric = isTrue(member(map, "numeric")),
        .collectContext = asBool(member(map, "collectContext")).value_or(true),
        .transcript = text("transcript"),
        .whisperMode = asBool(member(map, "whisperMode")),
        .requestId = requestId.is_number() ? requestId : Json(),
        .timeoutMs = asTruncated(member(map, "timeoutMs")),
        .keepHistory = asBool(member(map, "keepHistory")).value_or(true),
    };
}

std::optional<double> ImeRequest::cancelId() const {
    return asNumber(requestId);
}

ImeOptions ImeOptions::fromSettings(const Settings& settings) {
    const bool polishing = settings.engine.refine != RefineEngineId::noop;
    return {
        .language = settings.language,
        .aiConsentGranted = settings.aiConsentGranted(),
        .polishingOn = polishing,
        .whisperMode = settings.whisperMode,
        .translateTo = settings.translateTo,
        .refineModel =
            settings.engine.refine == RefineEngineId::openai ? settings.engine.refineModel : std::nullopt,
        .dictionary = settings.dictionary,
        .toneRules = settings.toneRules,
    };
}

// 10,000 ms gives 8,000 ms. 2,500 ms would leave 500 and is raised to 1,000, and so is a zero or
// negative deadline.
std::optional<Duration> imeTimeLimit(const std::optional<std::int64_t>& timeoutMs) {
    if (!timeoutMs)
        return std::nullopt;
    // Held to a range where the arithmetic can't overflow: a deadline that far away is no deadline.
    const std::int64_t limit =
        std::clamp<std::int64_t>(*timeoutMs, 0, std::int64_t{1} << 40) - answerMarginMs;
    return std::chrono::milliseconds(limit > shortestLimitMs ? limit : shortestLimitMs);
}

bool isInvalidKeyError(const std::optional<int>& status, const QString& message) {
    if (status == 401 || status == 403)
        return true;
    // Only a 400 or a missing status leaves the question to the message; a 500 is no key error
    // whatever its text says.
    if (status && status != 400)
        return false;
    static constexpr std::array phrases{"api_key_invalid", "api key not valid", "invalid_api_key",
                                        "incorrect api key", "invalid x-api-key"};
    // The phrases are in lower case, so the message has to be lowered before the search.
    const QString lower = message.toLower();
    return std::ranges::any_of(phrases, [&](const char* phrase) { return lower.contains(phrase); });
}

// The exception must not be null, as rethrowing a null pointer is undefined. The last handler
// takes whatever the others don't, so nothing escapes.
QString imeErrorCode(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const MissingApiKeyException&) {
        return "no_key";
    } catch (const BriskoApiException& apiError) {
        return codeOf(apiError);
    } catch (const EngineException& engineError) {
        return codeOf(engineError);
    } catch (const NetworkError&) {
        return "network";
    } catch (const TimeoutError&) {
        return "network";
    } catch (...) {
        return "other";
    }
}

// Removing the id first keeps it in the list once: adding 5 to [5, 7] gives [7, 5].
void CancelledIds::add(double id) {
    ids_.removeAll(id);
    ids_.append(id);
    while (ids_.size() > capacity)
        ids_.removeFirst();
}

} // namespace tovrin
