/*
 * Reads metered allowances from JSON, writes them back and works out how much of each is left. One
 * parser and one writer serve all the meters, with the key names passed in: seconds use usedSec
 * and limitSec, polishing requests used and limit. A limit below 1 means that nothing is allowed,
 * a case the calculations treat apart.
 */
#include "app/backend/usage.h"

#include "toolkit/iso_time.h"

#include <algorithm>

namespace tovrin {
namespace {

constexpr double nearLimitFraction = 0.8;

Allowance secondsFromJson(const Json& value) {
    return Allowance::fromJson(value, "usedSec", "limitSec");
}

Json secondsToJson(const Allowance& allowance) {
    return allowance.toJson("usedSec", "limitSec");
}

} // namespace

Allowance Allowance::fromJson(const Json& value, const char* usedKey, const char* limitKey) {
    return {
        .used = typedTruncated(member(value, usedKey)).value_or(0),
        .limit = typedTruncated(member(value, limitKey)).value_or(0),
        .resetAt = parseIsoTime(typedText(member(value, "resetAt")).value_or("")),
        .sessionsLeft = typedTruncated(member(value, "sessionsLeft")),
        .period = typedText(member(value, "period")),
    };
}

Json Allowance::toJson(const char* usedKey, const char* limitKey) const {
    Json object{{usedKey, used}, {limitKey, limit}};
    // Written as null when unknown, unlike the two keys below, which are left out.
    object["resetAt"] = resetAt ? Json(formatIsoTime(*resetAt)) : Json();
    putIfSet(object, "sessionsLeft", sessionsLeft);
    putIfSet(object, "period", period);
    return object;
}

// With a limit of 60, used 75 clamps to 60 and leaves 0, and used -5 clamps to 0 and leaves 60.
std::int64_t Allowance::remaining() const {
    // Clamped before subtracting: both numbers come from the network, and their difference may not fit.
    return limit < 1 ? 0 : limit - std::clamp<std::int64_t>(used, 0, limit);
}

double quotaFraction(const Allowance& allowance) {
    if (allowance.limit < 1)
        return 1;
    return std::clamp(static_cast<double>(allowance.used) / static_cast<double>(allowance.limit), 0.0, 1.0);
}

// 48 of 60 gives 0.8 and counts as near. A limit of 0 has the fraction 1 but is not near a limit,
// hence the first test.
bool quotaNearLimit(const Allowance& allowance) {
    return allowance.limit >= 1 && quotaFraction(allowance) >= nearLimitFraction;
}

UsageStatus UsageStatus::fromJson(const Json& object) {
    // Parsed only from an object, so an account without the pool gets none instead of 0 of 0.
    const Json& shared = member(object, "sharedAi");
    return {
        .dictation = secondsFromJson(member(object, "dictation")),
        .refine = Allowance::fromJson(member(object, "refine"), "used", "limit"),
        .call = secondsFromJson(member(object, "call")),
        .sharedAi = shared.is_object() ? std::optional(secondsFromJson(shared)) : std::nullopt,
    };
}

Json UsageStatus::toJson() const {
    Json object{{"dictation", secondsToJson(dictation)},
                {"refine", refine.toJson("used", "limit")},
                {"call", secondsToJson(call)}};
    if (sharedAi)
        object["sharedAi"] = secondsToJson(*sharedAi);
    return object;
}

} // namespace tovrin
