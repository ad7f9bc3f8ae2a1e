/*
 * Checks that the controller's history and the history file stay in step when entries are added,
 * deleted, cleared or expire, and when a write fails. The tests change the history through the
 * controller, then compare inMemory(), which reads the controller's list at once, with stored(),
 * which reads the file after the pending write.
 */
#include "tests/core/controller_fixture.h"

namespace tovrin::test {
namespace {

struct History : ControllerTest {
    HistoryEntry entry(const QString& text, Duration age = 1h) const {
        return {clock.now() - age, "raw " + text, text};
    }

    // Reading before historyWritten() completes could show the file as it was before the last
    // change.
    QStringList stored() {
        await(controller.historyWritten());
        QStringList texts;
        for (const HistoryEntry& kept : HistoryStore::read(historyStore.file()).items)
            texts << kept.text;
        return texts;
    }

    QStringList inMemory() const {
        QStringList texts;
        for (const HistoryEntry& kept : controller.history())
            texts << kept.text;
        return texts;
    }
};

TEST_F(History, BlankTextsAreNotKept) {
    startUp();
    controller.addHistoryEntry(entry(" \n "));
    controller.addHistoryEntry(entry("words"));
    EXPECT_EQ(inMemory(), QStringList{"words"});
    EXPECT_EQ(stored(), QStringList{"words"});
}

TEST_F(History, WithNothingStoredDictationsStayInMemoryUntilThereIsAPeriodAgain) {
    startUp();
    controller.setHistoryRetention(0);
    controller.addHistoryEntry(entry("old", 10 * 24h));
    controller.addHistoryEntry(entry("recent"));
    EXPECT_EQ(inMemory(), (QStringList{"recent", "old"}));
    EXPECT_THAT(stored(), IsEmpty());

    controller.setHistoryRetention(7);
    // The ten-day-old entry falls outside the seven days and leaves memory too; the one-hour-old
    // entry reaches the file without being added again.
    EXPECT_EQ(inMemory(), QStringList{"recent"});
    EXPECT_EQ(stored(), QStringList{"recent"});
    EXPECT_EQ(HistoryStore::read(historyStore.file()).keepDays, 7);
}

TEST_F(History, DeletingOneOfTwoEntriesOfTheSameTimeLeavesTheOther) {
    startUp();
    HistoryEntry first = entry("first");
    // The copy shares time and raw text, so only the text tells the two apart.
    HistoryEntry second = first;
    second.text = "second";
    controller.addHistoryEntry(first);
    controller.addHistoryEntry(second);
    controller.deleteHistoryEntry(first);
    EXPECT_EQ(inMemory(), QStringList{"second"});
    EXPECT_EQ(stored(), QStringList{"second"});

    controller.clearHistory();
    EXPECT_THAT(inMemory(), IsEmpty());
    EXPECT_THAT(stored(), IsEmpty());
}

TEST_F(History, AWriteThatFailsIsLoggedAndTheNextOneRuns) {
    startUp();
    // A folder at the file's own path makes the write fail.
    createPrivateFolder(historyStore.file());
    controller.addHistoryEntry(entry("lost on disk"));
    await(controller.historyWritten());
    EXPECT_THAT(controller.logLines().back().toStdString(), testing::HasSubstr("기록 저장 실패: "));
    EXPECT_EQ(inMemory(), QStringList{"lost on disk"});

    QDir(historyStore.file()).removeRecursively();
    controller.addHistoryEntry(entry("kept"));
    // The entry whose write failed is not written along with the next one.
    EXPECT_EQ(stored(), QStringList{"kept"});
}

} // namespace
} // namespace tovrin::test
