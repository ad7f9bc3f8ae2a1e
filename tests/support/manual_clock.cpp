/*
 * Moves time by hand, so that code using timers can be tested without waiting. The list holds only
 * weak pointers; the returned Timer is made from the shared entry, and an entry that is gone
 * counts as cancelled. Advancing looks up the earliest entry afresh after each call, so timers
 * that a callback adds or drops are taken into account.
 */
#include "tests/support/manual_clock.h"

#include "tests/support/support.h"

#include <algorithm>

namespace tovrin::test {

void ManualClock::advance(Duration duration) {
    const Duration end = passed_ + duration;
    for (settle(); true; settle()) {
        const auto entry = earliest();
        // A timer due exactly at the end still fires.
        if (!entry || *entry->due > end)
            break;
        passed_ = *entry->due;
        // Rescheduled before the call, so that the callback already sees its own timer as spent or
        // due again.
        entry->due = entry->period ? std::optional(passed_ + *entry->period) : std::nullopt;
        entry->call();
    }
    passed_ = end;
}

std::optional<Duration> ManualClock::untilNextTimer() const {
    const auto entry = earliest();
    return entry ? std::optional(*entry->due - passed_) : std::nullopt;
}

std::size_t ManualClock::timersWaiting() const {
    return static_cast<std::size_t>(std::ranges::count_if(entries_, [](const auto& each) {
        const auto entry = each.lock();
        return entry && entry->due;
    }));
}

Timer ManualClock::schedule(Duration interval, bool repeats, std::function<void()> call) {
    auto entry =
        std::make_shared<Entry>(Entry{passed_ + std::max(interval, Duration::zero()),
                                      repeats ? std::optional(interval) : std::nullopt, std::move(call)});
    std::erase_if(entries_, [](const auto& each) { return each.expired(); });
    entries_.push_back(entry);
    return Timer(entry);
}

std::shared_ptr<ManualClock::Entry> ManualClock::earliest() const {
    std::shared_ptr<Entry> first;
    for (const auto& each : entries_) {
        // On a tie the strict comparison keeps the one scheduled first.
        if (const auto entry = each.lock(); entry && entry->due && (!first || entry->due < first->due))
            first = entry;
    }
    return first;
}

} // namespace tovrin::test
