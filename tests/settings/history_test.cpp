/*
 * Exercises the history file from reading odd content to several processes writing at once. Most
 * tests write a file by hand, let the store load or add under a manual clock, and read the file
 * back without going through the store's own load. Adding and pruning replace the file under a
 * lock, and the later tests hold that lock, run writers in other processes or kill them to show
 * that entries survive.
 */
#include "app/settings/history_store.h"
#include "tests/support/manual_clock.h"
#include "tests/support/support.h"
#include "toolkit/files.h"

#include <QDir>
#include <QProcess>

#include <csignal>

namespace tovrin::test {
namespace {

using std::chrono::days;

struct History : testing::Test {
    HistoryEntry entryAged(Duration age) const { return {.time = clock.now() - age, .text = "text"}; }
    HistorySnapshot stored() const { return HistoryStore::read(store.file()); }

    // Declared before the store, which is constructed with it; members are initialized in the
    // order of their declaration.
    ManualClock clock;
    HistoryStore store{scratchPath(""), clock};
};

TEST_F(History, ReadsWhatItCanAndWritesTheFixedForm) {
    // Fractions are cut off, so 7.9 days become 7 and 1234.9 ms become 1234. 21:00 at +09:00 is
    // written as 12:00Z, with six decimals only when microseconds need them. A missing raw text is
    // filled from "out", the number given as "app" is dropped, and the last three items go for
    // want of a valid time, a text or an object.
    const auto snapshot = HistorySnapshot::fromJson(Json::parse(R"({"keepDays": 7.9, "items": [
        {"ms": 1234.9, "err": "e", "tone": "chat", "app": "Notes", "out": "Out", "raw": "raw",
         "t": "2026-03-10T21:00:00.000007+09:00"},
        {"t": "2026-03-10T11:00:00Z", "out": "only", "app": 3},
        {"t": "soon", "out": "x"}, {"t": "2026-03-10T11:00:00Z"}, 5]})"));
    EXPECT_EQ(
        encodeJson(snapshot.toJson()),
        R"({"keepDays":7,"items":[)"
        R"({"t":"2026-03-10T12:00:00.000007Z","raw":"raw","out":"Out","app":"Notes","tone":"chat","err":"e","ms":1234},)"
        R"({"t":"2026-03-10T11:00:00.000Z","raw":"only","out":"only"}]})");
}

TEST_F(History, AnEntryOutsideTheYearsOneTo9999InUtcIsKeptAtTheNearestTime) {
    // 23:59:59 at -23:59 is 23:58:59 on the first day of the year 10000 in UTC, so the time is
    // held at the last microsecond of 9999.
    writeFile(store.file(), R"({"keepDays": 30, "items": [
        {"t": "9999-12-31T23:59:59-23:59", "raw": "from a clock set far ahead", "out": "Far future entry."},
        {"t": "2026-03-09T10:00:00.000Z", "raw": "a", "out": "Normal entry."}]})");
    const HistorySnapshot loaded = await(store.loadPruned());
    ASSERT_EQ(loaded.items.size(), 2U);
    // The newer entry is added first and still stands before the older one afterwards, because the
    // file is ordered by time and not by arrival. The far future entry stays at index 0 for the
    // same reason.
    await(store.add(entryAged(0s)));
    await(store.add(entryAged(1s)));
    EXPECT_EQ(parseJson(readFile(store.file()))["items"][0],
              Json::parse(R"({"t": "9999-12-31T23:59:59.999999Z",
        "raw": "from a clock set far ahead", "out": "Far future entry."})"));

    // Deleting it on the page finds it in the file, which holds what was read.
    const HistoryEntry farFuture = loaded.items.first();
    await(store.update([farFuture](HistorySnapshot current) {
        current.items.removeIf([&](const HistoryEntry& entry) { return entry.isSameDictation(farFuture); });
        return current;
    }));
    EXPECT_EQ(stored().items, QList({entryAged(0s), entryAged(1s), loaded.items.last()}));

    // In UTC this time is one second before the year 1. Ten million days are over 27,000 years, so
    // the entry is not pruned as expired.
    writeFile(store.file(),
              R"({"keepDays": 10000000, "items": [{"t": "0001-01-01T00:59:59+01:00", "out": "Far past."}]})");
    await(store.add(entryAged(0s)));
    EXPECT_EQ(parseJson(readFile(store.file()))["items"][1]["t"], "0001-01-01T00:00:00.000Z");
}

TEST_F(History, AnyContentLoads) {
    const QByteArray kept = R"({"t": "2026-03-10T11:00:00Z", "out": "kept", "ms": 1e999})";
    const QByteArray deep = QByteArray(100'000, '[') + QByteArray(100'000, ']');
    // A negative or non-numeric keepDays falls back to 30, while 0 is a valid choice. Numbers too
    // large for 64 bits, even those beyond a double, become INT64_MAX. One bad item, such as the
    // deeply nested one, doesn't cost the others.
    const std::tuple<QByteArray, std::int64_t, QStringList> cases[] = {
        {R"({"keepDays": -1})", 30, {}},
        {R"({"keepDays": 0})", 0, {}},
        {R"({"keepDays": "7"})", 30, {}},
        {R"({"keepDays": 1e300, "items": {}})", INT64_MAX, {}},
        {R"({"keepDays": 1e999, "items": [)" + kept + "]}", INT64_MAX, {"kept"}},
        {R"({"keepDays": 10e9223372036854775807, "items": [)" + kept + "]}", INT64_MAX, {"kept"}},
        {"{\"items\": [" + kept + R"(, {"t": "2026-03-10T11:00:00Z", "out": "\udc00"}]})",
         30,
         {"kept", "\uFFFD"}},
        {"{\"items\": [" + kept + ", " + deep + "]}", 30, {"kept"}},
        {QByteArray(100'000, '['), 30, {}},
    };
    for (const auto& [content, keepDays, texts] : cases) {
        writeFile(store.file(), content);
        const HistorySnapshot loaded = await(store.loadPruned());
        EXPECT_EQ(loaded.keepDays, keepDays) << content.left(60).toStdString();
        QStringList loadedTexts;
        for (const HistoryEntry& entry : loaded.items)
            loadedTexts << entry.text;
        EXPECT_EQ(loadedTexts, texts) << content.left(60).toStdString();
        await(store.add(entryAged(0s)));
        // With keepDays 0 even the entry just added is not stored. With INT64_MAX the entries must
        // stay, so the limit can't be multiplied into a finer unit, where it would overflow.
        EXPECT_EQ(stored().items.size(), keepDays > 0 ? texts.size() + 1 : 0);
    }
}

TEST_F(History, AFileThatCantBeReadIsKeptAsideBeforeTheNextWrite) {
    // Two contents are not valid UTF-8 (the second encodes a surrogate), one is cut off, and one
    // is valid JSON with an array where an object is needed.
    for (const QByteArray& content :
         {QByteArray("\xff{"), QByteArray("{\"items\": [{\"out\": \"\xed\xa0\x80\"}]}"),
          QByteArray("{\"items\": [{\"out\": \"cut off"), QByteArray("[1, 2]")}) {
        // Copies from the round before are removed, so that exactly one is expected below.
        for (const QFileInfo& earlier : QDir(scratchPath("")).entryInfoList({"history.json.corrupt-*"}))
            QFile::remove(earlier.filePath());
        writeFile(store.file(), content);
        EXPECT_EQ(await(store.loadPruned()), HistorySnapshot());
        EXPECT_EQ(readFile(store.file()), content) << "reading alone changes nothing";
        await(store.add(entryAged(0s)));
        EXPECT_EQ(stored().items, QList{entryAged(0s)});
        const QFileInfoList kept = QDir(scratchPath("")).entryInfoList({"history.json.corrupt-*"});
        ASSERT_EQ(kept.size(), 1) << content.toStdString();
        EXPECT_EQ(readFile(kept.first().filePath()), content);
        // The name of the copy carries real time, although the store runs on the manual clock.
        EXPECT_LT(std::chrono::abs(systemClock().now() - setAsideTime(kept.first().fileName())), 1s);
    }
}

TEST_F(History, LoadingDropsTheExpiredAndTheExcessFromTheFile) {
    // An entry exactly 30 days old has expired; one microsecond less keeps it.
    HistoryStore::write(store.file(), {30, {entryAged(days(30)), entryAged(days(30) - 1us)}});
    EXPECT_EQ(await(store.loadPruned()).items, QList{entryAged(days(30) - 1us)});

    HistorySnapshot many;
    // Appended from oldest to newest, the reverse of the file's order. Of the 600, the newest 500
    // stay and come back newest first.
    for (int age = 600; age > 0; --age)
        many.items.append(entryAged(age * 1s));
    HistoryStore::write(store.file(), many);
    const HistorySnapshot loaded = await(store.loadPruned());
    EXPECT_EQ(loaded, stored());
    EXPECT_EQ(loaded.items.first(), entryAged(1s));
    EXPECT_EQ(loaded.items.last(), entryAged(500s));
}

TEST_F(History, LoadingAnswersWhatTheLockedFileHoldsOnceItIsPruned) {
    const HistoryEntry fresh = entryAged(1s);
    const HistoryEntry expired = entryAged(days(31));
    // The expired entry gives the load something to prune, and for that it needs the lock held
    // below.
    HistoryStore::write(store.file(), {30, {fresh, expired}});
    const SharedResult<> release;
    auto holder = withHistoryLock(clock, store.file() + ".lock", [&] { return release.task(); });
    auto loaded = store.loadPruned();
    settle();
    const HistoryEntry written = entryAged(0s);
    // This write goes past the lock and changes the file while the load waits. The load must read
    // the file again once it has the lock, or the new entry would be lost.
    HistoryStore::write(store.file(), {30, {written, fresh, expired}});
    release.complete();
    // The waiting load tries the lock again on the manual clock, so time has to be moved by hand.
    clock.advance(10ms);
    EXPECT_EQ(await(std::move(loaded)).items, QList({written, fresh}));
    EXPECT_EQ(stored().items, QList({written, fresh}));
    await(std::move(holder));
}

TEST_F(History, GivesUpOnALockAfterThirtySeconds) {
    const SharedResult<> release;
    auto holder = withHistoryLock(clock, store.file() + ".lock", [&] { return release.task(); });
    auto blocked = store.add(entryAged(0s));
    clock.advance(29s);
    EXPECT_FALSE(blocked.isReady());
    // Brings the wait to 31 seconds, past the limit of 30.
    clock.advance(2s);
    EXPECT_THAT([&] { await(std::move(blocked)); },
                testing::ThrowsMessage<FileSystemError>(testing::HasSubstr("Cannot acquire history lock")));
    release.complete();
    await(std::move(holder));
}

// Not a test of its own: the two below run it in other processes.
TEST(HistoryWriter, DISABLED_AddsEntries) {
    const HistoryStore store(qEnvironmentVariable("WRITER_FOLDER"));
    // An unset count reads as 0, so nothing is added when the disabled tests are run without these
    // variables.
    for (int left = qEnvironmentVariableIntValue("WRITER_COUNT"); left > 0; --left)
        await(store.add({.time = systemClock().now(), .text = QString(1000, u'가')}));
}

void startWriter(QProcess& writer, int count) {
    // The child inherits this process's environment at start(), so the variables have to be in
    // place before it. TMPDIR keeps whatever a killed writer leaves behind inside the test's
    // folder.
    const ScopedEnvironment folder("WRITER_FOLDER", scratchPath(""));
    const ScopedEnvironment entries("WRITER_COUNT", QString::number(count));
    const ScopedEnvironment leftovers("TMPDIR", scratchPath(""));
    writer.start(QCoreApplication::applicationFilePath(),
                 {"--gtest_also_run_disabled_tests", "--gtest_filter=HistoryWriter.*"});
}

TEST_F(History, ProcessesAddingAtOnceLoseNoEntry) {
    QProcess writers[3];
    for (QProcess& writer : writers)
        startWriter(writer, 20);
    for (QProcess& writer : writers)
        writer.waitForFinished(-1);
    // Three times 20 entries stay well below the 500 that pruning keeps, so a lower count means a
    // lost entry.
    EXPECT_EQ(stored().items.size(), 60);
}

TEST_F(History, AKilledWriterLeavesAWholeFileAndAFreeLock) {
    for (qsizetype round = 1; round <= 3; ++round) {
        const qsizetype before = stored().items.size();
        QProcess writer;
        startWriter(writer, 1'000'000);
        // Each round starts a new writer after the last one was killed. It can add entries only if
        // the dead one's lock no longer blocks it, so reaching this count also proves the lock
        // free.
        ASSERT_TRUE(eventually([&] { return stored().items.size() > before + round; }));
        writer.kill();
        writer.waitForFinished(-1);
        EXPECT_GT(stored().items.size(), before + round);
    }
}

} // namespace
} // namespace tovrin::test
