// Keeps the history in history.json, which the phone keyboard's process writes too.
#pragma once

#include "app/settings/history.h"

#include <functional>

namespace tovrin {

/// Runs the job while holding an exclusive lock on the file, waiting for it without blocking the thread.
/// Fails with a `FileSystemError` when the lock can't be had.
Task<> withHistoryLock(Clock& clock, QString lockPath, std::function<Task<>()> job);

/// A handle without state of its own. Operations fail with a `FileSystemError` unless they say otherwise.
class HistoryStore {
public:
    /// Runs off the UI thread, so it must own what it uses.
    using Transform = std::function<HistorySnapshot(const HistorySnapshot&)>;

    /// `folder` is the application-support folder.
    explicit HistoryStore(const QString& folder, Clock& clock = systemClock())
        : file_(folder + "/history.json"), clock_(&clock) {}

    const QString& file() const { return file_; }

    /// What the file holds, and whether it held something that could not be read as a history.
    struct Stored {
        HistorySnapshot snapshot;
        bool unreadable = false;
    };
    static Stored readStored(const QString& file);
    /// A missing file, or one that can't be read as a history, is an empty history.
    static HistorySnapshot read(const QString& file);
    static void write(const QString& file, const HistorySnapshot& snapshot);

    /// Reads, transforms and writes under the lock. Nothing is written when nothing changed.
    Task<> update(Transform transform) const;
    Task<> add(const HistoryEntry& entry) const;
    /// Never fails: gives what could be read, and removes expired entries from the file when it can.
    Task<HistorySnapshot> loadPruned() const;

private:
    QString file_;
    Clock* clock_;
};

} // namespace tovrin
