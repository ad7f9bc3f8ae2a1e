// What the backend meters, and how much of it is left.
#pragma once

#include "toolkit/clock.h"
#include "toolkit/json.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace tovrin {

struct Allowance {
    std::int64_t used = 0;
    std::int64_t limit = 0;
    std::optional<TimePoint> resetAt;
    std::optional<std::int64_t> sessionsLeft;
    std::optional<QString> period;

    /// Anything but an object is 0 of 0. Fails with a `TypeError`.
    static Allowance fromJson(const Json& value, const char* usedKey, const char* limitKey);
    Json toJson(const char* usedKey, const char* limitKey) const;

    std::int64_t remaining() const;
    bool exhausted() const { return remaining() < 1; }

    bool operator==(const Allowance&) const = default;
};

/// The share that is used, from 0 to 1; 1 when nothing is allowed.
double quotaFraction(const Allowance& allowance);
bool quotaNearLimit(const Allowance& allowance);

struct UsageStatus {
    /// Seconds of cloud transcription.
    Allowance dictation;
    /// Polishing requests.
    Allowance refine;
    /// Seconds of live calls.
    Allowance call;
    /// One pool of seconds, on the accounts that have it.
    std::optional<Allowance> sharedAi;

    /// Fails with a `TypeError`.
    static UsageStatus fromJson(const Json& object);
    Json toJson() const;

    bool operator==(const UsageStatus&) const = default;
};

} // namespace tovrin
