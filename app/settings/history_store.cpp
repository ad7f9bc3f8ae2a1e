/*
 * Changes the history file in one cycle of read, transform and write, run on the disk thread under
 * a lock that other processes can hold too. `add` and `loadPruned` both change the file through
 * `update`. `loadPruned` first reads without the lock and takes it only if entries have to go.
 */
#include "app/settings/history_store.h"

#include "toolkit/background.h"
#include "toolkit/files.h"

#include <QFile>
#include <QScopeGuard>

#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tovrin {
namespace {

constexpr Duration lockRetry = 10ms;
constexpr Duration lockLimit = 30s;

} // namespace

Task<> withHistoryLock(Clock& clock, QString lockPath, std::function<Task<>()> job) {
    const int descriptor =
        ::open(QFile::encodeName(lockPath).constData(), O_RDONLY | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (descriptor < 0)
        throw FileSystemError("Cannot open history lock", lockPath);
    // Closing gives up the lock, also when the job throws. The guard lives in this coroutine, so
    // the lock lasts until the job is done.
    const auto unlock = qScopeGuard([descriptor] { ::close(descriptor); });

    const Stopwatch waited(clock);
    // `LOCK_NB` makes a taken lock fail at once, so the wait happens in `delay` and the thread
    // stays free: a try every 10 ms, for about 30 s.
    while (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        if (waited.elapsed() > lockLimit)
            throw FileSystemError("Cannot acquire history lock", lockPath);
        co_await clock.delay(lockRetry);
    }
    co_await job();
}

HistoryStore::Stored HistoryStore::readStored(const QString& file) {
    if (!QFile::exists(file))
        return {};
    const QByteArray bytes = readFile(file);
    // A file that is not text, or not JSON, is not taken for an empty history: the next write keeps it
    // aside before it replaces it.
    const std::optional<Json> parsed = tryParseJson(bytes);
    if (!parsed || !parsed->is_object())
        return {.unreadable = true};
    return {.snapshot = HistorySnapshot::fromJson(*parsed)};
}

HistorySnapshot HistoryStore::read(const QString& file) {
    return readStored(file).snapshot;
}

void HistoryStore::write(const QString& file, const HistorySnapshot& snapshot) {
    replaceFile(file, encodeJson(snapshot.toJson()));
}

Task<> HistoryStore::update(Transform transform) const {
    // Holds copies of the path and the transform, because it runs on another thread.
    const auto rewrite = [file = file_, transform] {
        const Stored current = readStored(file);
        const HistorySnapshot next = transform(current.snapshot);
        // An unreadable file counts as empty here, so it stays untouched until there is something
        // to store.
        if (next == current.snapshot)
            return;
        if (current.unreadable)
            putFileAside(file);
        write(file, next);
    };
    // Comes first, since opening the lock file creates the file but not its folder.
    createPrivateFolder(parentFolder(file_));
    co_await withHistoryLock(*clock_, file_ + ".lock",
                             [&] { return runInBackground(diskThread(), rewrite); });
}

Task<> HistoryStore::add(const HistoryEntry& entry) const {
    // The time is taken at the call, so waiting for the lock does not shift the cutoff.
    return update(
        [entry, now = clock_->now()](const HistorySnapshot& stored) { return stored.withEntry(entry, now); });
}

Task<HistorySnapshot> HistoryStore::loadPruned() const {
    HistorySnapshot result;
    try {
        const TimePoint now = clock_->now();
        const HistorySnapshot stored = read(file_);
        result = stored.pruned(now);
        if (result.items.size() < stored.items.size()) {
            // Another process may have written meanwhile; what the lock let us see is the truth.
            const auto latest = std::make_shared<HistorySnapshot>(result);
            // `latest` is shared because the transform is copied and runs on the disk thread.
            co_await update([now, latest](const HistorySnapshot& current) {
                *latest = current.pruned(now);
                return *latest;
            });
            // Reached only if the update succeeded; after a `FileSystemError`, `result` keeps what
            // the first read gave.
            result = *latest;
        }
    } catch (const FileSystemError&) { // NOLINT(bugprone-empty-catch)
    }
    co_return result;
}

} // namespace tovrin
