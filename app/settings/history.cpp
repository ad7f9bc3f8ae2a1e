/*
 * Turns the history into JSON and back, and keeps it within its limits of age and number. Reading
 * skips broken entries one by one, so the others survive. `withEntry` puts a dictation in front
 * and leaves the limits to `pruned`; both return a new snapshot and take the present time from the
 * caller.
 */
#include "app/settings/history.h"

#include "toolkit/iso_time.h"

#include <algorithm>
#include <limits>

namespace tovrin {
namespace {

// Further back than any date that can be written, and still no overflow in microseconds.
constexpr std::int64_t longestRetention = 10'000'000;

} // namespace

std::optional<HistoryEntry> HistoryEntry::fromJson(const Json& value) {
    const auto ended = parseIsoTime(textForm(member(value, "t")));
    // The written text is required, and it also stands in for a missing raw text.
    const auto out = asText(member(value, "out"));
    if (!ended || !out)
        return std::nullopt;
    // Held to what a duration in microseconds can hold, so that converting it can not overflow.
    constexpr std::int64_t longestMs = std::numeric_limits<std::int64_t>::max() / 1000;
    const auto ms = asTruncated(member(value, "ms"));
    return HistoryEntry{
        // As it will be written, so that the entry stays the same dictation after the next write.
        .time = nearestWritableTime(*ended),
        .rawText = asText(member(value, "raw")).value_or(*out),
        .text = *out,
        .appName = asText(member(value, "app")),
        .toneId = asText(member(value, "tone")),
        .polishError = asText(member(value, "err")),
        .duration = ms ? std::optional(std::chrono::milliseconds(std::clamp(*ms, -longestMs, longestMs)))
                       : std::nullopt,
    };
}

Json HistoryEntry::toJson() const {
    Json object = {{"t", formatIsoTime(time)}, {"raw", rawText}, {"out", text}};
    putIfSet(object, "app", appName);
    putIfSet(object, "tone", toneId);
    putIfSet(object, "err", polishError);
    if (duration)
        object["ms"] = duration->count();
    return object;
}

HistorySnapshot HistorySnapshot::fromJson(const Json& value) {
    HistorySnapshot snapshot;
    // A missing number compares as less than 0.0, so it keeps the default of 30 days, as a
    // negative one does. Zero is accepted and means that nothing is stored.
    if (const Json& days = member(value, "keepDays"); asNumber(days) >= 0.0)
        snapshot.keepDays = *asTruncated(days);
    if (const Json& listed = member(value, "items"); listed.is_array()) {
        for (const Json& item : listed) {
            if (const auto entry = HistoryEntry::fromJson(item))
                snapshot.items.append(*entry);
        }
    }
    return snapshot;
}

Json HistorySnapshot::toJson() const {
    Json list = Json::array();
    for (const HistoryEntry& entry : items)
        list.push_back(entry.toJson());
    return {{"keepDays", keepDays}, {"items", std::move(list)}};
}

HistorySnapshot HistorySnapshot::pruned(TimePoint now) const {
    if (keepDays < 1)
        return {keepDays, {}};
    const TimePoint cutoff = now - std::chrono::days(std::min(keepDays, longestRetention));
    QList<HistoryEntry> kept = items;
    // With 30 days, an entry exactly 30 days old goes too.
    kept.removeIf([&](const HistoryEntry& entry) { return entry.time <= cutoff; });
    // Sorted before the cut below, so that the oldest go. Being stable, the sort keeps a new entry
    // ahead of an older one with the same time.
    std::ranges::stable_sort(kept, std::greater(), &HistoryEntry::time);
    return {keepDays, kept.mid(0, maxHistoryEntries)};
}

HistorySnapshot HistorySnapshot::withEntry(const HistoryEntry& entry, TimePoint now) const {
    // Returned as it is, not pruned, so `HistoryStore::update` sees no change and writes nothing.
    if (keepDays < 1)
        return *this;
    return HistorySnapshot{keepDays, QList{entry} + items}.pruned(now);
}

} // namespace tovrin
