#include "app/pages/history_page.h"
#include "app/ui/buttons.h"
#include "app/ui/dropdown.h"
#include "app/ui/page_scaffold.h"
#include "app/ui/segmented_toggle.h"
#include "app/ui/settings_section.h"
#include "app/ui/status_dot.h"
#include "app/ui/text.h"
#include "tests/pages/shown_page.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>

namespace tovrin::test {
namespace {

TimePoint at(const char* iso) {
    return TimePoint{
        std::chrono::milliseconds(QDateTime::fromString(iso, Qt::ISODateWithMs).toMSecsSinceEpoch())};
}

HistoryEntry dictation(TimePoint time, const QString& text, const QString& raw = {},
                       const std::optional<QString>& app = "Notes",
                       const std::optional<QString>& error = std::nullopt) {
    HistoryEntry entry;
    entry.time = time;
    entry.text = text;
    entry.rawText = raw.isEmpty() ? text : raw;
    entry.appName = app;
    entry.polishError = error;
    return entry;
}

TEST(HistoryGrouping, YesterdayIsTheTwentyFourHoursBeforeLocalMidnight) {
    // The day after clocks went forward in Berlin: yesterday's calendar day was 23 hours long.
    const QTimeZone berlin("Europe/Berlin");
    const TimePoint now = at("2026-03-30T10:00:00Z");
    const TimePoint midnight = at("2026-03-29T22:00:00Z");
    const QList<HistoryEntry> entries{
        dictation(now, "now"),
        dictation(midnight, "midnight"),
        dictation(midnight - 1us, "just before"),
        dictation(midnight - 24h + 30min, "on the calendar day before yesterday"),
        dictation(midnight - 24h, "24 hours before"),
        dictation(midnight - 24h - 1us, "a microsecond more"),
    };
    const auto groups = groupHistoryByDay(entries, now, berlin);
    ASSERT_EQ(groups.size(), 3u);
    const auto texts = [&](std::size_t index) {
        QStringList found;
        for (const HistoryEntry& entry : groups.at(index).second)
            found << entry.text;
        return found;
    };
    EXPECT_EQ(groups[0].first, HistoryDay::today);
    EXPECT_EQ(texts(0), QStringList({"now", "midnight"}));
    EXPECT_EQ(groups[1].first, HistoryDay::yesterday);
    EXPECT_EQ(texts(1),
              QStringList({"just before", "on the calendar day before yesterday", "24 hours before"}));
    EXPECT_EQ(groups[2].first, HistoryDay::earlier);
    EXPECT_EQ(texts(2), QStringList{"a microsecond more"});
    EXPECT_EQ(formatClockTime(at("2026-03-30T07:05:00Z"), berlin), "09:05");
    EXPECT_TRUE(groupHistoryByDay({}, now, berlin).empty());
}

TEST(HistoryGrouping, TheNextDayBeginsAtTheNextLocalMidnightAlsoOnA23Or25HourDay) {
    const QTimeZone berlin("Europe/Berlin");
    const std::vector<std::pair<const char*, const char*>> cases{
        {"2026-03-28T12:00:00Z", "2026-03-28T23:00:00Z"},
        {"2026-03-28T23:00:00Z", "2026-03-29T22:00:00Z"}, // the short day, from its first moment
        {"2026-10-25T12:00:00Z", "2026-10-25T23:00:00Z"}, // the long one
        {"2026-10-24T21:59:59Z", "2026-10-24T22:00:00Z"},
    };
    for (const auto& [now, next] : cases)
        EXPECT_EQ(nextLocalMidnight(at(now), berlin), at(next)) << now;
}

struct HistoryPageTest : ShownPageTest {
    void SetUp() override {
        startUp();
        emptyAction = new SecondaryButton("Try speaking", [this] { ++triedSpeaking; });
        emptyAction->setObjectName("history.empty.test");
    }

    HistoryPage* open() { return page = show(new HistoryPage(controller, emptyAction)); }

    /// Oldest first, so that the newest ends up on top.
    void add(const QList<HistoryEntry>& entries) {
        for (const HistoryEntry& entry : entries)
            controller.addHistoryEntry(entry);
        settle();
    }

    HistoryEntryCard* card(const HistoryEntry& entry) const {
        return find<HistoryEntryCard>(QString::number(entry.time.time_since_epoch().count()));
    }

    void clickCard(const HistoryEntry& entry) const {
        HistoryEntryCard* shown = card(entry);
        QTest::mouseClick(shown, Qt::LeftButton, {}, QPoint(shown->width() / 2, 8));
        settle();
    }

    QString meta(const HistoryEntry& entry) const {
        const auto texts = card(entry)->findChildren<Text*>();
        return texts.at(1)->text();
    }
    QString mainText(const HistoryEntry& entry) const {
        return card(entry)->findChildren<Text*>().at(0)->text();
    }

    QString sectionTitle(const QString& key) const {
        auto* section = find<SettingsSection>(key);
        return section ? section->header()->findChild<Text*>()->text() : QString();
    }

    void chooseKeep(int index) {
        click("history.keep");
        auto* menu = find<QMenu>("history.keep.menu");
        ASSERT_NE(menu, nullptr);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().at(index)).center());
        settle();
        EXPECT_FALSE(showing("history.keep.menu"));
    }

    SecondaryButton* emptyAction = nullptr;
    QPointer<HistoryPage> page;
    int triedSpeaking = 0;
    const TimePoint now = clock.now(); // 12:00 UTC, the test's zone
    const HistoryEntry todayPolished = dictation(now - 1h, "Let's meet at noon.", "lets meet at noon");
    const HistoryEntry todayPlain = dictation(now - 2h, "same words", {}, std::nullopt);
    const HistoryEntry yesterdayFailed = dictation(now - 20h, "raw words went in", {}, "Slack", "timeout");
    const HistoryEntry earlierOne = dictation(now - 72h, "Earlier text.", "earlier text");
};

TEST_F(HistoryPageTest, GroupsByDayWithCountsAndTheToggleOnTheFirstGroup) {
    add({earlierOne, yesterdayFailed, todayPlain, todayPolished});
    open();
    EXPECT_EQ(sectionTitle("history.group.today"), "Today · 2");
    EXPECT_EQ(sectionTitle("history.group.yesterday"), "Yesterday · 1");
    EXPECT_EQ(sectionTitle("history.group.earlier"), "Earlier · 1");
    EXPECT_EQ(find("history.showRaw")->parentWidget(),
              find<SettingsSection>("history.group.today")->header());
    EXPECT_FALSE(showing("history.empty"));
    EXPECT_FALSE(showing("history.offNotice"));

    EXPECT_EQ(meta(todayPolished), "11:00 · Notes · Polished");
    EXPECT_EQ(meta(todayPlain), "10:00");
    EXPECT_EQ(meta(yesterdayFailed), "16:00 · Slack · Couldn’t polish · pasted the original");
    EXPECT_TRUE(card(yesterdayFailed)->findChild<StatusDot*>()->isVisible());
    EXPECT_FALSE(card(todayPolished)->findChild<StatusDot*>()->isVisible());
    // Only the earlier group shows dates.
    EXPECT_EQ(meta(earlierOne),
              QLocale("en").toString(QDate(2026, 3, 7), QLocale::ShortFormat) + " 12:00 · Notes · Polished");

    // Without today, the toggle moves to the first group shown.
    controller.deleteHistoryEntry(todayPolished);
    controller.deleteHistoryEntry(todayPlain);
    settle();
    EXPECT_FALSE(showing("history.group.today"));
    EXPECT_EQ(find("history.showRaw")->parentWidget(),
              find<SettingsSection>("history.group.yesterday")->header());
}

TEST_F(HistoryPageTest, APageLeftOpenOverMidnightMovesTheDaysOn) {
    add({yesterdayFailed, todayPolished});
    open();
    clock.advance(12h - 1min);
    EXPECT_EQ(sectionTitle("history.group.today"), "Today · 1");
    clock.advance(1min);
    EXPECT_FALSE(showing("history.group.today"));
    EXPECT_EQ(sectionTitle("history.group.yesterday"), "Yesterday · 1");
    EXPECT_EQ(sectionTitle("history.group.earlier"), "Earlier · 1");
    EXPECT_EQ(meta(todayPolished), "11:00 · Notes · Polished");
    EXPECT_EQ(meta(yesterdayFailed), QLocale("en").toString(QDate(2026, 3, 9), QLocale::ShortFormat) +
                                         " 16:00 · Slack · Couldn’t polish · pasted the original");
    EXPECT_EQ(find("history.showRaw")->parentWidget(),
              find<SettingsSection>("history.group.yesterday")->header());
    // And so at every midnight after.
    clock.advance(24h);
    EXPECT_FALSE(showing("history.group.yesterday"));
    EXPECT_EQ(sectionTitle("history.group.earlier"), "Earlier · 2");
}

TEST_F(HistoryPageTest, TheSameDictationTwiceHasTwoRowsAndLeavesNoneBehindWhenTheListChanges) {
    add({todayPlain, todayPlain});
    open();
    const auto shownCards = [&] {
        return std::ranges::count_if(page->findChildren<HistoryEntryCard*>(),
                                     [&](const QWidget* card) { return card->isVisibleTo(page); });
    };
    EXPECT_EQ(shownCards(), 2);
    add({todayPolished});
    EXPECT_EQ(shownCards(), 3);
}

TEST_F(HistoryPageTest, ShowsTheOriginalOrThePolishedTextAndOpensAnEntry) {
    add({todayPlain, todayPolished});
    open();
    EXPECT_EQ(mainText(todayPolished), "Let's meet at noon.");
    clickCard(todayPolished);
    ASSERT_TRUE(card(todayPolished)->expanded());
    EXPECT_EQ(find<SecondaryButton>("history.copyOther")->text(), "Copy Original");
    click("history.copyOther");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "lets meet at noon");
    EXPECT_EQ(toastText(), "Copied");

    auto* toggle = find<SegmentedToggleBase>("history.showRaw");
    QTest::mouseClick(toggle->option(1), Qt::LeftButton);
    settle();
    EXPECT_EQ(mainText(todayPolished), "lets meet at noon");
    EXPECT_TRUE(card(todayPolished)->expanded());
    EXPECT_EQ(find<SecondaryButton>("history.copyOther")->text(), "Copy Polished");

    // An entry whose texts are the same has nothing else to show.
    clickCard(todayPlain);
    EXPECT_TRUE(card(todayPlain)->expanded());
    const auto buttons = card(todayPlain)->findChildren<SecondaryButton*>();
    QStringList visible;
    for (SecondaryButton* button : buttons) {
        if (button->isVisible())
            visible << button->objectName();
    }
    EXPECT_EQ(visible, QStringList{"history.delete"});
    clickCard(todayPlain);
    EXPECT_FALSE(card(todayPlain)->expanded());

    // The copy button copies the text that shows.
    QTest::mouseClick(card(todayPolished)->findChild<IconActionButton*>("history.copy"), Qt::LeftButton);
    settle();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "lets meet at noon");
}

TEST_F(HistoryPageTest, DeletesAnEntryAtOnce) {
    add({todayPlain, todayPolished});
    open();
    clickCard(todayPolished);
    click("history.delete");
    EXPECT_THAT(controller.history(), ElementsAre(todayPlain));
    EXPECT_EQ(toastText(), "Deleted");
    EXPECT_EQ(sectionTitle("history.group.today"), "Today · 1");
    await(controller.historyWritten());
    EXPECT_EQ(await(historyStore.loadPruned()).items, QList{todayPlain});
}

TEST_F(HistoryPageTest, ClearsOnlyWhenConfirmed) {
    add({todayPlain, todayPolished});
    open();
    click("history.clear");
    ASSERT_TRUE(showing("history.clear.dialog"));
    // Keyboard focus goes round the dialog's buttons and never reaches the page behind it.
    QWidget* dialog = find("history.clear.dialog");
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_TRUE(dialog->isAncestorOf(QApplication::focusWidget()));
    }
    click("history.clear.cancel");
    EXPECT_FALSE(showing("history.clear.dialog"));
    click("history.clear");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(showing("history.clear.dialog"));
    EXPECT_EQ(controller.history().size(), 2);

    click("history.clear");
    click("history.clear.confirm");
    EXPECT_THAT(controller.history(), IsEmpty());
    EXPECT_EQ(toastText(), "History cleared");
    EXPECT_TRUE(showing("history.empty"));
    EXPECT_FALSE(showing("history.clear"));
    EXPECT_FALSE(showing("history.group.today"));
    click("history.empty.test");
    EXPECT_EQ(triedSpeaking, 1);
}

TEST_F(HistoryPageTest, LeavingThePageWithItsDialogOpenClearsNothing) {
    add({todayPlain});
    open();
    click("history.clear");
    ASSERT_TRUE(showing("history.clear.dialog"));
    delete page;
    settle();
    EXPECT_FALSE(showing("history.clear.dialog"));
    EXPECT_EQ(controller.history().size(), 1);
}

TEST_F(HistoryPageTest, KeepsTheChosenPeriod) {
    open();
    EXPECT_TRUE(showing("history.empty"));
    EXPECT_EQ(find<DropdownBase>("history.keep")->currentLabel(), "30 days");
    chooseKeep(0);
    EXPECT_EQ(controller.keepDays(), 0);
    EXPECT_TRUE(showing("history.offNotice"));
    EXPECT_EQ(find<DropdownBase>("history.keep")->currentLabel(), "Don't save");
    chooseKeep(3);
    EXPECT_EQ(controller.keepDays(), 90);
    EXPECT_FALSE(showing("history.offNotice"));

    controller.setHistoryRetention(14);
    settle();
    EXPECT_FALSE(showing("history.offNotice"));
    EXPECT_EQ(find<DropdownBase>("history.keep")->currentLabel(), "30 days");
    EXPECT_EQ(controller.keepDays(), 14);
}

TEST_F(HistoryPageTest, ANotificationLeavesOpenRowsAndTheScrollPositionAlone) {
    QList<HistoryEntry> entries;
    for (int i = 0; i < 40; ++i)
        entries << dictation(now - 10h + i * 1min, QString("entry %1").arg(i));
    add(entries);
    open();
    const HistoryEntry& opened = entries.at(20);
    clickCard(opened);
    auto* scroll = page->findChild<QScrollArea*>()->verticalScrollBar();
    scroll->setValue(scroll->maximum() / 2);
    const int position = scroll->value();
    controller.notifyListeners();
    applySettings([](Settings& settings) { settings.soundEffects = false; });
    EXPECT_EQ(scroll->value(), position);
    EXPECT_TRUE(card(opened)->expanded());
}

TEST_F(HistoryPageTest, LongAndMarkupLikeTranscriptsStayPlainAndInside) {
    const HistoryEntry odd = dictation(now - 1h, "<h1>Title</h1> " + QString("word ").repeated(200),
                                       "<script>x</script>", QString("App<b>").repeated(30));
    add({odd});
    open();
    const auto texts = card(odd)->findChildren<Text*>();
    for (const Text* text : texts)
        EXPECT_EQ(text->textFormat(), Qt::PlainText);
    EXPECT_EQ(texts.at(0)->linesAt(texts.at(0)->width()).size(), 4);
    EXPECT_LE(card(odd)->geometry().right(), find<SettingsSection>("history.group.today")->width());
    screenshot("history-bad-input");
    clickCard(odd);
    screenshot("history-bad-input-open");
}

TEST_F(HistoryPageTest, APageTheWindowLeavesMakesNoMoreRows) {
    QList<HistoryEntry> entries;
    for (int i = 0; i < 200; ++i)
        entries << dictation(now - 1min * (i + 1), QString("Dictation number %1.").arg(i));
    HistoryStore::write(historyStore.file(), {defaultKeepDays, entries});
    await(controller.loadHistory());
    const auto openPage = [&] {
        newWindow();
        // The first page takes the fixture's empty-list action; the window takes the page.
        page = new HistoryPage(controller, std::exchange(emptyAction, nullptr));
        window->layout()->addWidget(page);
        window->show();
        QCoreApplication::sendPostedEvents();
        return page->findChildren<HistoryEntryCard*>().size();
    };
    const qsizetype first = openPage();
    ASSERT_LT(first, 200);
    settle();
    EXPECT_EQ(page->findChildren<HistoryEntryCard*>().size(), 200);

    ASSERT_EQ(openPage(), first);
    QEvent leaving(pageLeavingEvent());
    QCoreApplication::sendEvent(page, &leaving);
    settle();
    EXPECT_EQ(page->findChildren<HistoryEntryCard*>().size(), first);
}

TEST_F(HistoryPageTest, FiveHundredEntriesOpenQuickly) {
    QList<HistoryEntry> entries;
    for (int i = 0; i < 500; ++i)
        entries << dictation(now - 200h + i * 20min,
                             QString("Dictation number %1, with a sentence or two.").arg(i),
                             QString("dictation number %1 with a sentence or two").arg(i));
    // Written at once, as a long-used program finds them at start: five hundred adds would rewrite the
    // file five hundred times.
    std::reverse(entries.begin(), entries.end());
    HistoryStore::write(historyStore.file(), {defaultKeepDays, entries});
    await(controller.loadHistory());
    ASSERT_EQ(controller.history().size(), 500);
    newWindow();
    QElapsedTimer timer;
    timer.start();
    page = new HistoryPage(controller, emptyAction);
    const qint64 built = timer.elapsed();
    window->layout()->addWidget(page);
    window->show();
    const qint64 showing = timer.elapsed();
    // Layout and paint requests, not the timer that brings the later rows.
    QCoreApplication::sendPostedEvents();
    const qint64 laidOut = timer.elapsed();
    window->grab();
    const qint64 drawn = timer.elapsed();
    std::printf("[ measured ] shown by %lld ms, laid out by %lld ms\n", static_cast<long long>(showing),
                static_cast<long long>(laidOut));
    // The entrances of the first rows run on after the first frame.
    settle();
    std::printf("[ measured ] history page with 500 entries: built in %lld ms, first frame drawn by %lld ms, "
                "entrances done by %lld ms\n",
                static_cast<long long>(built), static_cast<long long>(drawn),
                static_cast<long long>(timer.elapsed()));
    auto* scroll = page->findChild<QScrollArea*>()->verticalScrollBar();
    timer.restart();
    int frames = 0;
    for (int value = 0; value < scroll->maximum(); value += 120, ++frames) {
        scroll->setValue(value);
        window->grab();
    }
    std::printf("[ measured ] scrolling: %d frames, %.2f ms each\n", frames,
                static_cast<double>(timer.elapsed()) / std::max(frames, 1));
    EXPECT_GT(frames, 100);
}

} // namespace
} // namespace tovrin::test
