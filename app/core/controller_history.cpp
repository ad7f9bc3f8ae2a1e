// The history in memory, which the screens read, and its queued writes to history.json.
#include "app/core/app_controller.h"

namespace tovrin {
namespace {

// Changes history_ at once and notifies, then queues the matching write on historyChain_, so
// screens do not wait for the disk and writes follow the order of the changes. Jobs carry copies
// of what they need and edit the stored snapshot instead of reading history_ later. A keepDays_
// below 1 means that nothing is stored, while new entries still collect in memory.
constexpr Duration day = 24h;

} // namespace

Task<> AppController::loadHistory() {
    const HistorySnapshot loaded = (co_await historyStore_.loadPruned()).pruned(clock_.now());
    keepDays_ = loaded.keepDays;
    if (keepDays_ > 0)
        history_ = loaded.items;
}

void AppController::queueHistoryWrite(std::function<Task<>()> job) {
    spawn(historyChain_.run([this, job = std::move(job)]() -> Task<> {
        try {
            co_await job();
        } catch (const std::exception& error) {
            // The change is already in memory, so a failed write is logged and not undone there.
            log("기록 저장 실패: " + errorText(error));
        }
    }));
}

void AppController::addHistoryEntry(const HistoryEntry& entry) {
    if (entry.text.trimmed().isEmpty())
        return;
    history_.prepend(entry);
    // Entries come in one at a time, so removing one is enough to get back to the limit.
    if (history_.size() > maxHistoryEntries)
        history_.removeLast();
    notifyListeners();
    queueHistoryWrite([store = &historyStore_, entry] { return store->add(entry); });
}

void AppController::clearHistory() {
    history_.clear();
    notifyListeners();
    queueHistoryWrite([store = &historyStore_] {
        return store->update([](const HistorySnapshot& stored) {
            return HistorySnapshot{stored.keepDays, {}};
        });
    });
}

void AppController::setHistoryRetention(std::int64_t days) {
    keepDays_ = days;
    const TimePoint now = clock_.now();
    if (days > 0) {
        const TimePoint cutoff = now - days * day;
        // The limit itself is out: with 7 days, an entry exactly 168 hours old is removed.
        history_.removeIf([&](const HistoryEntry& entry) { return entry.time <= cutoff; });
    }
    notifyListeners();
    queueHistoryWrite([store = &historyStore_, days, kept = history_, now] {
        return store->update([days, kept, now](const HistorySnapshot& stored) {
            // Entries collected while nothing was stored get stored once there is a period again.
            return HistorySnapshot{days, stored.keepDays < 1 ? kept : stored.items}.pruned(now);
        });
    });
}

void AppController::deleteHistoryEntry(const HistoryEntry& entry) {
    history_.removeIf([&](const HistoryEntry& kept) { return kept.isSameDictation(entry); });
    notifyListeners();
    queueHistoryWrite([store = &historyStore_, entry] {
        return store->update([entry](const HistorySnapshot& stored) {
            HistorySnapshot next = stored;
            next.items.removeIf([&](const HistoryEntry& kept) { return kept.isSameDictation(entry); });
            return next;
        });
    });
}

} // namespace tovrin
