/*
 * Checks how dictation history is split into days and how the history page shows, opens, copies,
 * deletes and clears entries. The grouping tests call the functions directly with fixed UTC times
 * and the Berlin zone; the page tests use a fixture whose clock stands at noon UTC. A test that
 * needs entries fills the history through add(), or through a file written by load(), before it
 * opens the page. Rows are made lazily, so a card can be found only while its row exists; the
 * helpers scroll to a row or read the numbers in the texts of those made. Later tests cover the
 * keyboard, pages being left and the layout in different looks.
 */
#include "app/pages/history_page.h"
#include "app/ui/buttons.h"
#include "app/ui/dropdown.h"
#include "app/ui/lazy_rows.h"
#include "app/ui/page_scaffold.h"
#include "app/ui/segmented_toggle.h"
#include "app/ui/settings_section.h"
#include "app/ui/status_dot.h"
#include "app/ui/text.h"
#include "tests/pages/shown_page.h"

#include <QClipboard>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>

namespace tovrin::test {
namespace {

// The times in these tests end in Z and so are read as UTC, whatever zone the machine is in.
TimePoint at(const char* iso) {
    return TimePoint{
        std::chrono::milliseconds(QDateTime::fromString(iso, Qt::ISODateWithMs).toMSecsSinceEpoch())};
}

// Without a raw text the entry gets its own text as the original, which makes it one that
// polishing didn't change. Passing std::nullopt as the app leaves it unnamed; leaving the argument
// out gives “Notes”.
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
    // 12:00 in Berlin, which is two hours ahead of UTC since the day before. The local day
    // therefore began at 22:00 UTC on the 29th.
    const TimePoint now = at("2026-03-30T10:00:00Z");
    const TimePoint midnight = at("2026-03-29T22:00:00Z");
    // Both borders are tested from each side by a microsecond. Midnight itself belongs to today,
    // and exactly 24 hours before it still belongs to yesterday. Half an hour inside that border
    // is 23:30 in Berlin on the 28th, because the 29th lasted 23 hours; it counts as yesterday all
    // the same.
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
    // Days without entries get no group, so an empty history gives an empty list.
    EXPECT_TRUE(groupHistoryByDay({}, now, berlin).empty());
}

TEST(HistoryGrouping, TheNextDayBeginsAtTheNextLocalMidnightAlsoOnA23Or25HourDay) {
    const QTimeZone berlin("Europe/Berlin");
    // Each pair is a moment and the midnight that follows it. The second starts exactly at
    // midnight and must give the next one, 23 hours on, not itself. In the third the clocks have
    // gone back, so midnight is at 23:00 UTC and not at 22:00; the fourth is one second before a
    // midnight.
    const std::vector<std::pair<const char*, const char*>> cases{
        {"2026-03-28T12:00:00Z", "2026-03-28T23:00:00Z"},
        {"2026-03-28T23:00:00Z", "2026-03-29T22:00:00Z"}, // the short day, from its first moment
        {"2026-10-25T12:00:00Z", "2026-10-25T23:00:00Z"}, // the long one
        {"2026-10-24T21:59:59Z", "2026-10-24T22:00:00Z"},
    };
    for (const auto& [now, next] : cases)
        EXPECT_EQ(nextLocalMidnight(at(now), berlin), at(next)) << now;
}

// Unlike a fixture that shows its page at once, this one leaves that to open(), so a test can put
// entries in the history first.
struct HistoryPageTest : ShownPageTest {
    void SetUp() override {
        startUp();
        emptyAction = new SecondaryButton("Try speaking", [this] { ++triedSpeaking; });
        emptyAction->setObjectName("history.empty.test");
    }

    // Hands emptyAction to the page, which takes it over. A test that makes several pages must
    // pass null after the first. This also hides the base fixture's open(), which then needs its
    // full name.
    HistoryPage* open() { return page = show(new HistoryPage(controller, emptyAction)); }

    /// Oldest first, so that the newest ends up on top.
    void add(const QList<HistoryEntry>& entries) {
        for (const HistoryEntry& entry : entries)
            controller.addHistoryEntry(entry);
        settle();
    }

    // A row's key is its entry's time as a count since the epoch, so entries with the same time
    // share one. The result is null while the row isn't made.
    HistoryEntryCard* card(const HistoryEntry& entry) const {
        return find<HistoryEntryCard>(QString::number(entry.time.time_since_epoch().count()));
    }

    QScrollBar* scrollBar() const { return page->findChild<QScrollArea*>()->verticalScrollBar(); }

    /// The entry's row, scrolled to from the top as a user would: rows far out of view are not made.
    HistoryEntryCard* shownCard(const HistoryEntry& entry) const {
        QScrollBar* bar = scrollBar();
        // Half a page at a time, so that views overlap and no row is skipped. The end is tested
        // after the look, so the last position is searched too; the scroll bar itself limits a
        // value beyond its maximum.
        for (int value = 0;; value += bar->pageStep() / 2) {
            bar->setValue(value);
            settle();
            if (HistoryEntryCard* found = card(entry); showing(found))
                return found;
            if (value >= bar->maximum())
                return nullptr;
        }
    }

    void clickCard(const HistoryEntry& entry) const {
        // Scrolls only if the row is not in view yet, which keeps the scroll position for a row
        // that is.
        HistoryEntryCard* shown = showing(card(entry)) ? card(entry) : shownCard(entry);
        // A failed assertion leaves this helper and not the test that called it.
        ASSERT_TRUE(shown);
        // Near the top edge and halfway across, to hit the row itself rather than one of the
        // buttons in it.
        QTest::mouseClick(shown, Qt::LeftButton, {}, QPoint(shown->width() / 2, 8));
        settle();
    }

    /// The rows made, by the number in their text.
    QList<int> madeRows() const {
        QList<int> found;
        for (const HistoryEntryCard* made : page->findChildren<HistoryEntryCard*>()) {
            // Hidden cards and cards without a key are spare ones, waiting to be used for another
            // entry.
            if (made->isVisibleTo(page) && !made->objectName().isEmpty())
                found << made->entry().text.section(' ', 2, 2).chopped(1).toInt();
        }
        std::ranges::sort(found);
        return found;
    }

    /// The card that has the keyboard focus, or holds it.
    static HistoryEntryCard* focusedCard() {
        // The focus may be on a button inside the card, so the search goes up through the parents.
        // It gives null when the focus is outside the rows.
        for (QWidget* at = QApplication::focusWidget(); at; at = at->parentWidget()) {
            if (auto* found = qobject_cast<HistoryEntryCard*>(at))
                return found;
        }
        return nullptr;
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) const {
        // Goes to the widget that has the focus at that moment, so a run of presses follows the
        // focus as it moves. Something must have the focus already.
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        settle();
    }

    /// Many dictations, newest first, a minute apart from an hour ago on: "Dictation number 0" is the newest.
    QList<HistoryEntry> many(int count, Duration from = 1h) const {
        QList<HistoryEntry> entries;
        for (int i = 0; i < count; ++i)
            entries << dictation(now - from - i * 1min,
                                 QString("Dictation number %1, with a sentence or two to read.").arg(i),
                                 QString("dictation number %1 with a sentence or two to read").arg(i));
        return entries;
    }

    /// Written at once, as a long-used program finds them at start.
    void load(const QList<HistoryEntry>& entries) {
        // Goes past the controller and writes the file itself, with the default period, so the
        // entries must be newer than that allows. The count after loading shows that none were
        // dropped.
        HistoryStore::write(historyStore.file(), {defaultKeepDays, entries});
        await(controller.loadHistory());
        ASSERT_EQ(controller.history().size(), entries.size());
    }

    QString meta(const HistoryEntry& entry) const {
        // Relies on the order in which a card makes its texts: the dictation first, the line with
        // time, app and outcome second. The card must be made, so the row has to be in view or
        // near it.
        const auto texts = card(entry)->findChildren<Text*>();
        return texts.at(1)->text();
    }
    QString mainText(const HistoryEntry& entry) const {
        return card(entry)->findChildren<Text*>().at(0)->text();
    }

    QString sectionTitle(const QString& key) const {
        auto* section = find<SettingsSection>(key);
        // A group that is not there gives an empty title.
        return section ? section->header()->findChild<Text*>()->text() : QString();
    }

    void chooseKeep(int index) {
        click("history.keep");
        auto* menu = find<QMenu>("history.keep.menu");
        ASSERT_NE(menu, nullptr);
        // A menu entry is no widget of its own, so the click goes to the middle of its area within
        // the menu.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().at(index)).center());
        settle();
        EXPECT_FALSE(showing("history.keep.menu"));
    }

    SecondaryButton* emptyAction = nullptr;
    // Null again once a test deletes the page.
    QPointer<HistoryPage> page;
    int triedSpeaking = 0;
    // Fields are set up in the order they are declared, so this has to stay above the entries,
    // which count back from it.
    const TimePoint now = clock.now(); // 12:00 UTC, the test's zone
    // The four entries cover the cases of the line below a text: at 11:00 polished, at 10:00
    // unchanged and without an app, at 16:00 the day before with a polishing error, and at 12:00
    // three days back.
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
    // There is one toggle for the whole page, and it sits in the header of the first group shown.
    EXPECT_EQ(find("history.showRaw")->parentWidget(),
              find<SettingsSection>("history.group.today")->header());
    EXPECT_FALSE(showing("history.empty"));
    EXPECT_FALSE(showing("history.offNotice"));

    EXPECT_EQ(meta(todayPolished), "11:00 · Notes · Polished");
    // With no app and nothing changed by polishing, just the time is left.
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
    // From 12:00 to 23:59, the last minute in which nothing may move.
    clock.advance(12h - 1min);
    EXPECT_EQ(sectionTitle("history.group.today"), "Today · 1");
    clock.advance(1min);
    EXPECT_FALSE(showing("history.group.today"));
    // At midnight the entry of 11:00 becomes yesterday's. The one of 16:00 the day before is now
    // 32 hours older than midnight, beyond the 24 that count as yesterday, so it moves to the
    // earlier group and gains a date.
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
    // Both entries have the same time and thus the same key, so the rows can't be told apart by
    // card() and are counted instead.
    add({todayPlain, todayPlain});
    open();
    const auto shownCards = [&] {
        return std::ranges::count_if(page->findChildren<HistoryEntryCard*>(),
                                     [&](const QWidget* card) { return card->isVisibleTo(page); });
    };
    EXPECT_EQ(shownCards(), 2);
    add({todayPolished});
    // Three and not more: cards from the list before the change must be used again or hidden.
    EXPECT_EQ(shownCards(), 3);
}

TEST_F(HistoryPageTest, ShowsTheOriginalOrThePolishedTextAndOpensAnEntry) {
    add({todayPlain, todayPolished});
    open();
    EXPECT_EQ(mainText(todayPolished), "Let's meet at noon.");
    clickCard(todayPolished);
    ASSERT_TRUE(card(todayPolished)->expanded());
    // The button in an open row offers the text that is not showing, so its label turns round with
    // the toggle below.
    EXPECT_EQ(find<SecondaryButton>("history.copyOther")->text(), "Copy Original");
    click("history.copyOther");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "lets meet at noon");
    EXPECT_EQ(toastText(), "Copied");

    auto* toggle = find<SegmentedToggleBase>("history.showRaw");
    QTest::mouseClick(toggle->option(1), Qt::LeftButton);
    settle();
    EXPECT_EQ(mainText(todayPolished), "lets meet at noon");
    // Switching texts changes what the rows show and must not close an open one.
    EXPECT_TRUE(card(todayPolished)->expanded());
    EXPECT_EQ(find<SecondaryButton>("history.copyOther")->text(), "Copy Polished");

    // An entry whose texts are the same has nothing else to show.
    clickCard(todayPlain);
    EXPECT_TRUE(card(todayPlain)->expanded());
    const auto buttons = card(todayPlain)->findChildren<SecondaryButton*>();
    QStringList visible;
    for (SecondaryButton* button : buttons) {
        // The card holds its buttons even when they don't apply, so the hidden ones have to be
        // left out.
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
    // The list on screen changes at once and the file later, so the write has to finish before the
    // file is read.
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
    // Three presses of Tab are enough to go past the last button and round to the first.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_TRUE(dialog->isAncestorOf(QApplication::focusWidget()));
    }
    click("history.clear.cancel");
    EXPECT_FALSE(showing("history.clear.dialog"));
    click("history.clear");
    // Escape counts as cancelling, so both entries are still there after two refusals.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(showing("history.clear.dialog"));
    EXPECT_EQ(controller.history().size(), 2);

    click("history.clear");
    click("history.clear.confirm");
    EXPECT_THAT(controller.history(), IsEmpty());
    EXPECT_EQ(toastText(), "History cleared");
    EXPECT_TRUE(showing("history.empty"));
    // With nothing left to clear, its button goes too, and the action given to the page takes the
    // place of the groups.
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
    // The dialog has to go with the page it belongs to, and its going must not count as a yes.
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
    // Zero days means that nothing is saved, and that is what brings up the notice.
    EXPECT_EQ(controller.keepDays(), 0);
    EXPECT_TRUE(showing("history.offNotice"));
    EXPECT_EQ(find<DropdownBase>("history.keep")->currentLabel(), "Don't save");
    chooseKeep(3);
    EXPECT_EQ(controller.keepDays(), 90);
    EXPECT_FALSE(showing("history.offNotice"));

    // A period set from outside that the list doesn't offer: the dropdown shows “30 days”, but
    // merely showing it must not write 30 back over the 14.
    controller.setHistoryRetention(14);
    settle();
    EXPECT_FALSE(showing("history.offNotice"));
    EXPECT_EQ(find<DropdownBase>("history.keep")->currentLabel(), "30 days");
    EXPECT_EQ(controller.keepDays(), 14);
}

TEST_F(HistoryPageTest, ANotificationLeavesOpenRowsAndTheScrollPositionAlone) {
    QList<HistoryEntry> entries;
    // The entries run from 02:00 to 02:39 on the same day, so they form one group, long enough to
    // scroll.
    for (int i = 0; i < 40; ++i)
        entries << dictation(now - 10h + i * 1min, QString("entry %1").arg(i));
    add(entries);
    open();
    // Number 20 of 40 lies near the middle, so at half the scroll range its row is still made and
    // card() finds it.
    const HistoryEntry& opened = entries.at(20);
    clickCard(opened);
    auto* scroll = page->findChild<QScrollArea*>()->verticalScrollBar();
    scroll->setValue(scroll->maximum() / 2);
    const int position = scroll->value();
    controller.notifyListeners();
    // A setting the page doesn't show. It still notifies the page, which must not build its rows
    // anew for it.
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
    // A closed row cuts a long text to four lines, here one of 200 words and more.
    EXPECT_EQ(texts.at(0)->linesAt(texts.at(0)->width()).size(), 4);
    EXPECT_LE(card(odd)->geometry().right(), find<SettingsSection>("history.group.today")->width());
    screenshot("history-bad-input");
    clickCard(odd);
    screenshot("history-bad-input-open");
}

TEST_F(HistoryPageTest, MakesOnlyTheRowsInViewAndGivesBackThoseFarOut) {
    // Over the last few days, as a long-used program holds them, now and then a long one.
    QList<HistoryEntry> entries;
    for (int i = 0; i < 500; ++i) {
        const QString sentence = QString("Dictation number %1, with a sentence or two to read. ").arg(i);
        // One text in nine is eight times as long, and some entries lack an app or have an error.
        // Rows thus differ in height, and a page that guessed one height for all would be found
        // out.
        entries << dictation(now - 30min - i * 17min, sentence.repeated(i % 9 == 4 ? 8 : 1).trimmed(),
                             QString("dictation number %1").arg(i),
                             i % 5 == 3 ? std::nullopt : std::optional("Mail"),
                             i % 23 == 5 ? std::optional<QString>("timeout") : std::nullopt);
    }
    load(entries);
    open();
    // Between frames, once the page has made its entrance, the rows not made are measured.
    ASSERT_TRUE(eventually(
        [&] { return std::ranges::all_of(page->findChildren<LazyRows*>(), &LazyRows::allMeasured); }));
    // Entry i is 30 + 17·i minutes old. Today reaches back 720 minutes, so i goes from 0 to 40,
    // which is 41 entries. Yesterday reaches back 2160 minutes, up to i = 125, which is 85 more,
    // and 374 of the 500 remain.
    EXPECT_EQ(sectionTitle("history.group.today"), "Today · 41");
    EXPECT_EQ(sectionTitle("history.group.yesterday"), "Yesterday · 85");
    EXPECT_EQ(sectionTitle("history.group.earlier"), "Earlier · 374");
    const QList<int> first = madeRows();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(first.front(), 0);
    EXPECT_LT(first.size(), 40);

    // Making the rows measured changes the page's length by nothing.
    QScrollBar* bar = scrollBar();
    // Taken when all heights are measured. If a row turned out higher or lower once made, the
    // maximum would change and the view would jump while scrolling.
    const int length = bar->maximum();
    QWidget* viewport = page->findChild<QScrollArea*>()->viewport();
    qsizetype most = 0;
    for (int value = 0; value <= bar->maximum(); value += bar->pageStep() / 3) {
        bar->setValue(value);
        settle();
        most = std::max(most, madeRows().size());
        // No gap in view: across the rows, all but the hairlines between them is some row's.
        for (int y = 0; y + 1 < viewport->height(); y += 20) {
            // childAt() gives the innermost widget, so getting the container itself means that no
            // row covers that point. One such pixel may be a hairline; two, one below the other,
            // are a gap.
            const auto* rows = qobject_cast<LazyRows*>(viewport->childAt(viewport->width() / 2, y));
            if (rows && viewport->childAt(viewport->width() / 2, y + 1) == rows)
                ADD_FAILURE() << "nothing at " << y << " in the view at " << value << " in "
                              << rows->objectName().toStdString();
        }
    }
    EXPECT_EQ(bar->maximum(), length);
    // The bound holds at every position on the way down, so rows scrolled out of view are given
    // back and don't pile up.
    EXPECT_LT(most, 60);
    const QList<int> last = madeRows();
    // The loop stops less than a third of a page short of the end, near enough for the last row to
    // be made, while the first is long gone.
    EXPECT_EQ(last.back(), 499);
    EXPECT_FALSE(last.contains(0));
    EXPECT_TRUE(showing(card(entries.back())));

    // A row opened, scrolled far away and back, is still open.
    bar->setValue(0);
    settle();
    clickCard(entries.at(1));
    ASSERT_TRUE(card(entries.at(1))->expanded());
    // The row that has the focus stays made; this one has it from the click.
    QApplication::focusWidget()->clearFocus();
    bar->setValue(bar->maximum());
    settle();
    // The row is truly gone here, so whether it is open has to be remembered apart from its
    // widget.
    EXPECT_EQ(card(entries.at(1)), nullptr);
    bar->setValue(0);
    settle();
    ASSERT_TRUE(card(entries.at(1)));
    EXPECT_TRUE(card(entries.at(1))->expanded());
    // The neighbour must not inherit the open state from a widget that served another entry
    // before.
    EXPECT_FALSE(card(entries.at(0))->expanded());
    // Rows made again from spare ones answer to their own entry's key.
    for (const HistoryEntryCard* made : page->findChildren<HistoryEntryCard*>()) {
        if (made->isVisibleTo(page))
            EXPECT_EQ(made->objectName(), QString::number(made->entry().time.time_since_epoch().count()));
    }
}

TEST_F(HistoryPageTest, TheKeyboardReachesRowsThatAreNotMadeYet) {
    QList<HistoryEntry> entries = many(120);
    // 120 entries from 11:00 back to 09:01 make up today, and three from 16:00 the day before
    // follow as yesterday. Index 120 is therefore the first row of the second group.
    entries << many(3, 20h);
    load(entries);
    open();
    ASSERT_EQ(madeRows().size() < 120, true);

    // Tab from the toggle comes to the first row (past the page's scroll view, which takes arrow keys).
    find<SegmentedToggleBase>("history.showRaw")->option(1)->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Tab);
    if (qobject_cast<QScrollArea*>(QApplication::focusWidget()))
        press(Qt::Key_Tab);
    ASSERT_EQ(focusedCard(), card(entries.at(0)));
    // Down goes from row to row, past the last one made, and on into the next day.
    for (int i = 1; i < 121; ++i)
        press(Qt::Key_Down);
    ASSERT_TRUE(focusedCard());
    EXPECT_EQ(focusedCard()->entry(), entries.at(120));
    EXPECT_TRUE(showing(focusedCard()));
    press(Qt::Key_Up);
    EXPECT_EQ(focusedCard()->entry(), entries.at(119));
    press(Qt::Key_Home);
    EXPECT_EQ(focusedCard()->entry(), entries.at(0));
    press(Qt::Key_End);
    // End goes to the last row of the same day, index 119, and not to the last of the page, which
    // is 122.
    EXPECT_EQ(focusedCard()->entry(), entries.at(119));
    EXPECT_TRUE(showing(focusedCard()));
    screenshot("history-keyboard");

    // Tab goes through a row's parts and on to the next row; Shift+Tab back.
    press(Qt::Key_Home);
    press(Qt::Key_Tab);
    // A closed row has one part that Tab stops at. An open one has three, as the list of parts
    // further down shows.
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "history.copy");
    EXPECT_EQ(focusedCard()->entry(), entries.at(0));
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), card(entries.at(1)));
    press(Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "history.copy");
    EXPECT_EQ(focusedCard()->entry(), entries.at(0));

    // Space opens the row; its delete button, reached by Tab, moves the focus to the row after it.
    press(Qt::Key_Backtab);
    ASSERT_TRUE(card(entries.at(0)));
    ASSERT_EQ(QApplication::focusWidget(), card(entries.at(0)));
    press(Qt::Key_Space);
    EXPECT_TRUE(card(entries.at(0))->expanded());
    QStringList parts;
    for (int i = 0; i < 3; ++i) {
        press(Qt::Key_Tab);
        parts << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(parts, QStringList({"history.copy", "history.copyOther", "history.delete"}));
    press(Qt::Key_Space);
    // 123 entries less the one deleted. The focused button vanishes with its row, so the focus has
    // to be moved on, or the keyboard user would lose their place.
    EXPECT_EQ(controller.history().size(), 122);
    EXPECT_EQ(focusedCard()->entry(), entries.at(1));

    // Shift+Tab from below the rows comes to the last row's last part, which was never made.
    auto* keep = find("history.keep");
    keep->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "history.copy");
    ASSERT_TRUE(focusedCard());
    EXPECT_EQ(focusedCard()->entry(), entries.back());
    EXPECT_TRUE(showing(QApplication::focusWidget()));
    // Tab from there leaves the rows for the next control.
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), keep);
}

TEST_F(HistoryPageTest, APageTheWindowLeavesDoesNoMoreWork) {
    load(many(200));
    // Counts the rows after the first frame and doesn't settle, since settling would let the page
    // go on making rows.
    const auto openPage = [&] {
        newWindow();
        // The first page takes the fixture's empty-list action; the window takes the page.
        page = new HistoryPage(controller, std::exchange(emptyAction, nullptr));
        window->layout()->addWidget(page);
        window->show();
        // The first frame, then the rows in view.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        return madeRows().size();
    };
    const qsizetype first = openPage();
    ASSERT_GT(first, 0);
    // Between frames, the rows just below the view are made for the scroll to come.
    EXPECT_TRUE(eventually([&] { return madeRows().size() > first; }));

    // A second page of the same size starts with the same number of rows, so any row beyond that
    // would have been made after the page was left.
    ASSERT_EQ(openPage(), first);
    QEvent leaving(pageLeavingEvent());
    QCoreApplication::sendEvent(page, &leaving);
    settle();
    EXPECT_EQ(madeRows().size(), first);
    for (const LazyRows* rows : page->findChildren<LazyRows*>())
        EXPECT_FALSE(rows->working());
    // Measuring stopped halfway as well. The 200 entries run from 11:00 back to 07:41, so they are
    // all in today's group.
    EXPECT_FALSE(page->findChild<LazyRows*>("history.rows.today")->allMeasured());
}

TEST_F(HistoryPageTest, FiveHundredEntriesFitTheSmallestWindowInEveryLanguageAndPalette) {
    QList<HistoryEntry> entries;
    for (int i = 0; i < 500; ++i)
        entries << dictation(now - 40min - i * 37min,
                             QString("The meeting moved to Thursday, so please send the notes before noon. ")
                                 .repeated(1 + i % 4)
                                 .trimmed(),
                             "the meeting moved to thursday", i % 3 ? std::optional("Mail") : std::nullopt,
                             i % 7 == 2 ? std::optional<QString>("timeout") : std::nullopt);
    load(entries);
    for (const auto& [name, language, palette] : looks()) {
        // The first page takes the fixture's empty-list action.
        page = ShownPageTest::open(
            [this](QWidget*) { return new HistoryPage(controller, std::exchange(emptyAction, nullptr)); },
            language, *palette);
        EXPECT_THAT(overflowing(), IsEmpty()) << name.toStdString();
        screenshot("history-500-" + name);
        // Rows in the middle are not made until the page is scrolled there, so the look at the top
        // says nothing about them.
        scrollBar()->setValue(scrollBar()->maximum() / 2);
        settle();
        EXPECT_THAT(overflowing(), IsEmpty()) << name.toStdString();
        screenshot("history-500-middle-" + name);
    }
}

} // namespace
} // namespace tovrin::test
