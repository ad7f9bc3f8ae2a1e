/*
 * Shows the dictation history in three day groups whose rows are made on demand. A notice from the
 * controller or the text switch runs refresh(), which goes on to showGroups() if the history or
 * the chosen text has changed. That sorts the entries, gives each a key and hands the keys to the
 * group's LazyRows, which calls back into makeRow(), measureRow() and guessRow(). These read
 * groups_, expanded_ and showRaw_, so all three must be up to date before setKeys() and refill().
 * Opened rows are remembered by key, as a card can be filled again for another entry.
 */
#include "app/pages/history_page.h"

#include "app/core/app_controller.h"
#include "app/l10n/localizations.h"
#include "app/platform/desktop.h"
#include "app/ui/buttons.h"
#include "app/ui/dialog.h"
#include "app/ui/dropdown.h"
#include "app/ui/empty_state.h"
#include "app/ui/flow_layout.h"
#include "app/ui/focus_ring.h"
#include "app/ui/lazy_rows.h"
#include "app/ui/notice.h"
#include "app/ui/page_scaffold.h"
#include "app/ui/segmented_toggle.h"
#include "app/ui/setting_row.h"
#include "app/ui/settings_section.h"
#include "app/ui/staggered_entrance.h"
#include "app/ui/status_dot.h"
#include "app/ui/text.h"
#include "app/ui/toast.h"

#include <QAccessibleWidget>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>

namespace tovrin {
namespace {

constexpr Duration oneDay = 24h;
/// The property of a row's card that holds its row key.
constexpr const char* rowKeyProperty = "historyRowKey";
// In the order in which the dropdown lists them; 0 stands for not saving at all and gets its own
// label there.
constexpr std::array keepChoices{std::int64_t{0}, std::int64_t{7}, std::int64_t{30}, std::int64_t{90}};

QDateTime localTime(TimePoint time, const QTimeZone& zone) {
    return QDateTime::fromMSecsSinceEpoch(inMilliseconds(time.time_since_epoch()), zone);
}

// Takes the raw tick count without converting it, so element names and row keys rely on a
// TimePoint tick being a microsecond.
std::int64_t microsOf(TimePoint time) {
    return time.time_since_epoch().count();
}

// The titles are picked by the enumerator's number, so their order has to match that of
// HistoryDay.
QString dayTitle(const AppLocalizations& t, HistoryDay group) {
    const std::array titles{t.today(), t.yesterday(), t.earlier()};
    return titles.at(static_cast<std::size_t>(group));
}

/// Its card, for a row that may stand in an entrance.
HistoryEntryCard* cardOf(QWidget* row) {
    // Null comes in when there is no widget to reuse; makeRow() then builds a new card.
    if (!row)
        return nullptr;
    auto* card = qobject_cast<HistoryEntryCard*>(row);
    return card ? card : row->findChild<HistoryEntryCard*>();
}

/// About how wide a text is in ems: wide characters take about one, the others about half of one. For a
/// guess at a row's height until it is measured.
float textEms(const QString& text) {
    // Counts UTF-16 units, so a character outside the basic plane counts as two wide ones. "ab"
    // followed by two Chinese characters gives 0.5 + 0.5 + 1 + 1 = 3 ems. A line break counts as
    // half an em, not as a new line.
    float ems = 0;
    for (const QChar c : text)
        ems += c.unicode() >= 0x1100 ? 1.0F : 0.5F;
    return ems;
}

/// The height of a widget that is never shown, whose layouts therefore hear of no change in its parts.
int measuredHeight(QWidget& widget, int width) {
    // The search goes down the whole tree, so the nested layouts drop their cached sizes too.
    // Otherwise the answer could still be the height of the entry measured before.
    for (QLayout* layout : widget.findChildren<QLayout*>())
        layout->invalidate();
    return widget.heightForWidth(width);
}

/// A row is a list item that opens and closes, and is named by its text.
class EntryCardInterface : public QAccessibleWidget {
public:
    explicit EntryCardInterface(QWidget* widget) : QAccessibleWidget(widget, QAccessible::ListItem) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        // The cast holds because entryCardInterface() makes this interface for HistoryEntryCard
        // alone.
        const bool open = static_cast<const HistoryEntryCard*>(widget())->expanded();
        state.expandable = true;
        state.expanded = open;
        state.collapsed = !open;
        return state;
    }

    QStringList actionNames() const override { return {toggleAction()}; }

    void doAction(const QString& action) override {
        auto* card = static_cast<HistoryEntryCard*>(widget());
        if (action == toggleAction())
            card->setExpanded(!card->expanded());
    }
};

// Qt asks the installed factories about every accessible object, so null for other class names
// leaves those widgets to their usual interfaces.
QAccessibleInterface* entryCardInterface(const QString& className, QObject* object) {
    if (className != QLatin1String(HistoryEntryCard::staticMetaObject.className()))
        return nullptr;
    auto* widget = qobject_cast<QWidget*>(object);
    return widget ? new EntryCardInterface(widget) : nullptr;
}

} // namespace

TimePoint localMidnight(TimePoint time, const QTimeZone& zone) {
    const QDateTime midnight(localTime(time, zone).date(), QTime(0, 0), zone);
    return TimePoint{std::chrono::milliseconds(midnight.toMSecsSinceEpoch())};
}

// After a 23-hour day the inner sum lands at 13:00 of the next day, after a 25-hour one at 11:00,
// and the outer call cuts both back to midnight. With 24 hours instead, a 25-hour day would end up
// at 23:00 of the same day and give the same midnight again.
TimePoint nextLocalMidnight(TimePoint time, const QTimeZone& zone) {
    // A local day lasts 23 to 25 hours, so 36 hours after its start always falls on the next one.
    return localMidnight(localMidnight(time, zone) + 36h, zone);
}

// Entries keep their given order within a group. A time later than now, as after the clock was set
// back, still counts as today.
std::vector<HistoryGroup> groupHistoryByDay(const QList<HistoryEntry>& entries, TimePoint now,
                                            const QTimeZone& zone) {
    const TimePoint today = localMidnight(now, zone);
    // A plain subtraction, not a calendar step: if the day before had 25 hours, this is 01:00 on
    // it, and what was said in its first hour goes to the earlier group.
    const TimePoint yesterday = today - oneDay;
    std::array<QList<HistoryEntry>, 3> days;
    for (const HistoryEntry& entry : entries) {
        const HistoryDay group = entry.time >= today       ? HistoryDay::today
                                 : entry.time >= yesterday ? HistoryDay::yesterday
                                                           : HistoryDay::earlier;
        days.at(static_cast<std::size_t>(group)) << entry;
    }
    std::vector<HistoryGroup> groups;
    for (const HistoryDay group : enumValues<HistoryDay>()) {
        if (!days.at(static_cast<std::size_t>(group)).isEmpty())
            groups.emplace_back(group, days.at(static_cast<std::size_t>(group)));
    }
    return groups;
}

// The fixed pattern gives a 24-hour clock in every language, such as "21:05".
QString formatClockTime(TimePoint time, const QTimeZone& zone) {
    return localTime(time, zone).toString("HH:mm");
}

// Leaves both texts empty although entry_ is already set: the first setEntry() fills them, and
// whoever makes a card has to call it.
HistoryEntryCard::HistoryEntryCard(const HistoryEntry& entry,
                                   std::function<void(const HistoryEntry&)> onDelete, QWidget* parent)
    : QWidget(parent),
      entry_(entry),
      onDelete_(std::move(onDelete)),
      main_(new Text(bodyStyle)),
      dot_(new StatusDot(ColourRole::warning, 6)),
      meta_(new Text(captionStyle)) {
    // A static local is initialised once, so the factory is installed with the first card and not
    // again with each further one.
    static const bool accessible = [] {
        QAccessible::installFactory(entryCardInterface);
        return true;
    }();
    (void)accessible;
    setObjectName(QString::number(microsOf(entry.time)));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    new FocusRing(*this, 0);
    main_->setMaxLines(4);
    meta_->setMaxLines(2);
    // The text is read at the click, so the button copies what the row shows then, polished or
    // original.
    copy_ = new IconActionButton(icons::contentCopy, localizationsOf(this).copy(),
                                 [this] { copyText(main_->text()); });
    copy_->setObjectName("history.copy");

    auto* metaRow = new QHBoxLayout;
    metaRow->setSpacing(6);
    // Centred on the first line of the caption.
    auto* dotBox = new QVBoxLayout;
    dotBox->setContentsMargins(0, 5, 0, 0);
    dotBox->addWidget(dot_);
    // Takes up the spare height, so that the dot stays beside the first line when the caption
    // wraps to two.
    dotBox->addStretch(1);
    metaRow->addLayout(dotBox);
    metaRow->addWidget(meta_, 1);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    column->addWidget(main_);
    column->addLayout(metaRow);
    auto* row = new QHBoxLayout(this);
    // guessRow() takes 76 px off the width for everything beside the text. These side margins (20
    // + 12) and the spacing of 12 are 44 of them, so a change here has to be made there too.
    row->setContentsMargins(20, 14, 12, 14);
    row->setSpacing(12);
    row->addLayout(column, 1);
    row->addWidget(copy_, 0, Qt::AlignTop);
}

void HistoryEntryCard::setEntry(const HistoryEntry& entry, bool showRaw, bool showDate) {
    // A spare row given back had its key taken, also when it comes back for the same entry.
    setObjectName(QString::number(microsOf(entry.time)));
    // The last condition lets the first call through: the constructor has stored the same entry
    // but set no text, so without it a new card would stay blank.
    if (entry == entry_ && showRaw == showRaw_ && showDate == showDate_ && !main_->text().isEmpty())
        return;
    entry_ = entry;
    showRaw_ = showRaw;
    showDate_ = showDate;
    updateTexts();
}

// Fills the card from entry_ and the two flags. The main text is the one chosen by showRaw_, and
// the details, once built, hold the other one.
void HistoryEntryCard::updateTexts() {
    const AppLocalizations& t = localizationsOf(this);
    main_->setText(showRaw_ ? entry_.rawText : entry_.text);
    QStringList meta;
    const QString clock = formatClockTime(entry_.time);
    // The date is put before the time for the earlier group alone; under today and yesterday the
    // header already tells the day.
    meta << (showDate_ ? QLocale(t.localeName())
                                 .toString(localTime(entry_.time, QTimeZone::systemTimeZone()).date(),
                                           QLocale::ShortFormat) +
                             ' ' + clock
                       : clock);
    if (entry_.appName && !entry_.appName->isEmpty())
        meta << *entry_.appName;
    // A failed polish comes before the comparison, so the caption names one or the other. A
    // dictation said at 14:05 into Mail with equal texts and no error reads "14:05 · Mail".
    if (entry_.polishError)
        meta << t.couldNotPolishPasted();
    else if (differs())
        meta << t.polished();
    meta_->setText(meta.join(" · "));
    dot_->setVisible(entry_.polishError.has_value());
    setAccessibleName(main_->text());
    setAccessibleDescription(meta_->text());
    // Before the first opening there are no detail widgets to fill; setExpanded() calls this again
    // once it has built them.
    if (!details_)
        return;
    otherLabel_->setText(showRaw_ ? t.afterPolish() : t.original());
    otherText_->setText(showRaw_ ? entry_.text : entry_.rawText);
    copyOther_->setLabel(t.copyItem(otherLabel_->text()));
    // With equal texts there is nothing else to show or copy, and the opened row offers just the
    // button that deletes.
    for (QWidget* part : {static_cast<QWidget*>(otherLabel_), static_cast<QWidget*>(otherText_),
                          static_cast<QWidget*>(copyOther_)})
        part->setVisible(differs());
}

// Sets the state without emitting toggled(), which is left to toggle(). So makeRow() can restore a
// row without the page taking it for a click.
void HistoryEntryCard::setExpanded(bool expanded) {
    if (expanded == expanded_)
        return;
    expanded_ = expanded;
    if (expanded && !details_) {
        // Built on the first opening: most entries are never opened.
        const AppLocalizations& t = localizationsOf(this);
        details_ = new QWidget;
        auto* column = new QVBoxLayout(details_);
        column->setContentsMargins(0, 8, 0, 0);
        column->setSpacing(4);
        otherLabel_ = new Text(captionStyle);
        otherText_ = new Text(bodyStyle);
        otherText_->setColour(ColourRole::textMuted);
        column->addWidget(otherLabel_);
        column->addWidget(otherText_);
        column->addSpacing(8);
        auto* buttons = new QWidget;
        auto* flow = new FlowLayout(buttons);
        copyOther_ = new SecondaryButton(
            {}, [this] { copyText(otherText_->text()); }, icons::contentCopy);
        copyOther_->setObjectName("history.copyOther");
        // Passes entry_ as it is at the click, not at the building: the card may have been given
        // another entry since.
        auto* erase = new SecondaryButton(
            t.erase(), [this] { onDelete_(entry_); }, icons::deleteOutline);
        erase->setObjectName("history.delete");
        flow->addWidget(copyOther_);
        flow->addWidget(erase);
        column->addWidget(buttons);
        // Item 0 is the text column, which the constructor adds to the row before the copy button.
        // If that order changes, the cast no longer finds the column.
        static_cast<QBoxLayout*>(layout()->itemAt(0)->layout())->addWidget(details_);
        // The new labels are still empty, and details_ has to be set by now, or updateTexts()
        // would return before reaching them.
        updateTexts();
    }
    // Four is also the limit set in the constructor and the upper bound in guessRow(); the three
    // belong together.
    main_->setMaxLines(expanded ? 0 : 4);
    details_->setVisible(expanded);
    if (QAccessible::isActive()) {
        // The flags in this event tell which states have changed, not their new values, so both
        // are set whether the row opened or closed.
        QAccessible::State changed;
        changed.expanded = true;
        changed.collapsed = true;
        QAccessibleStateChangeEvent note(this, changed);
        QAccessible::updateAccessibility(&note);
    }
}

void HistoryEntryCard::toggle() {
    setExpanded(!expanded_);
    Q_EMIT toggled(expanded_);
}

void HistoryEntryCard::mousePressEvent(QMouseEvent* event) {
    // Accepting the left press makes Qt send the release here as well. Other buttons are ignored
    // and go on to the parent.
    event->setAccepted(event->button() == Qt::LeftButton);
}

void HistoryEntryCard::mouseReleaseEvent(QMouseEvent* event) {
    // Dragging off the card before letting go cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        toggle();
}

void HistoryEntryCard::keyPressEvent(QKeyEvent* event) {
    const bool activates =
        event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!activates || event->modifiers() != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Repeats of a held key are swallowed, or the row would open and close for as long as the key
    // is down.
    if (!event->isAutoRepeat())
        toggle();
}

void HistoryEntryCard::copyText(const QString& text) {
    copyToClipboard(text);
    showToast(this, localizationsOf(this).copied(), icons::check);
}

HistoryPage::HistoryPage(AppController& controller, QWidget* emptyAction, QWidget* parent)
    : QWidget(parent), controller_(controller) {
    const AppLocalizations& t = localizationsOf(this);
    offNotice_ = new Notice(t.historyOffNote(), BannerTone::warning);
    offNotice_->setObjectName("history.offNotice");
    // Made first, so that Tab reaches it before the rows: it stands in the first group's header.
    rawToggle_ = new SegmentedToggle<bool>(
        {{false, t.afterPolish()}, {true, t.original()}}, false,
        [this](bool raw) {
            // Set before refresh(), which compares it with shownRaw_ to see that the rows need new
            // texts.
            showRaw_ = raw;
            refresh();
        },
        this);
    // The page owns it until a day's group shows it in its header.
    rawToggle_->hide();
    rawToggle_->setObjectName("history.showRaw");
    // A child of the page, so that it takes on the page's font and style and measures as the real
    // rows do. Nobody can click it, so its delete callback is empty.
    measure_ = new HistoryEntryCard(
        {}, [](const HistoryEntry&) {}, this);
    // Without an explicit hide, a child would appear together with the page.
    measure_->hide();
    for (const HistoryDay day : enumValues<HistoryDay>()) {
        Group& group = groups_.at(static_cast<std::size_t>(day));
        group.rows = new LazyRows({
            .make = [this, day](int index, QWidget* reuse,
                                bool entering) { return makeRow(day, index, reuse, entering); },
            .measure = [this, day](int index, int width) { return measureRow(day, index, width); },
            .guess = [this, day](int index, int width) { return guessRow(day, index, width); },
            .spare =
                [](QWidget* row) {
                    auto* card = qobject_cast<HistoryEntryCard*>(row);
                    // A spare row is no entry's: it answers to no element key.
                    if (card)
                        card->setObjectName({});
                    // A row still wrapped in its entrance is no card itself, so the cast fails and
                    // it is turned down as a spare.
                    return card != nullptr;
                },
            .beyond = [this, day](bool down) { return focusBeyond(day, down); },
        });
        group.rows->setObjectName("history.rows." + nameOf(day));
        group.section = new SettingsSection(QString(), {group.rows});
        group.section->setObjectName("history.group." + nameOf(day));
    }

    emptySection_ = new SettingsSection(
        t.recentDictation(),
        {new EmptyState(icons::history, t.noHistoryYet(), t.onceDictateTimeApp(), emptyAction)});
    emptySection_->setObjectName("history.empty");

    Dropdown<std::int64_t>::Items keepItems;
    for (const std::int64_t days : keepChoices)
        keepItems.emplace_back(days, days == 0 ? t.doNotSave() : t.dayCount(days));
    keep_ = new Dropdown<std::int64_t>(std::move(keepItems), defaultKeepDays,
                                       [this](std::int64_t days) { controller_.setHistoryRetention(days); });
    keep_->setObjectName("history.keep");
    auto* clear = new SecondaryButton(
        t.erase(), [this] { spawn(clearHistory()); }, icons::deleteOutline);
    clear->setObjectName("history.clear");
    clearRow_ = new SettingRow(t.eraseAll(), {}, clear);

    QList<QWidget*> children;
    for (const Group& group : groups_)
        children << group.section;
    children << emptySection_
             << new SettingsSection({
                    new SettingRow(t.keepHistory(), t.dictationsSavedOnlyDevice(), keep_),
                    clearRow_,
                });
    auto* page = new PageScaffold(PageScaffold::Header{.title = t.history(),
                                                       .subtitle = t.dictationsWhenHistoryThey(),
                                                       .banner = offNotice_},
                                  children);
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(page);

    // Comes after all the widgets that refresh() touches have been made. The call below fills the
    // page at once, without waiting for a first change.
    controller_.addListener(this, [this] { refresh(); });
    refresh();
}

bool HistoryPage::event(QEvent* event) {
    if (event->type() == pageLeavingEvent()) {
        for (const Group& group : groups_)
            group.rows->setBackgroundWork(false);
    }
    // The cached heights were measured with the old font or texts; the next guessRow() measures
    // anew.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::FontChange)
        lineHeights_.reset();
    return QWidget::event(event);
}

// The notice, the dropdown and the visibility of the sections are updated on every call, the rows
// only after a change. So a notice from the controller about something else leaves the rows alone.
void HistoryPage::refresh() {
    const std::int64_t days = controller_.keepDays();
    // Any number below 1 counts as switched off, not just 0.
    offNotice_->setVisible(days < 1);
    // A period that is none of the choices shows as the default one; the stored number stays.
    auto* keep = static_cast<Dropdown<std::int64_t>*>(keep_);
    keep->setValue(std::ranges::find(keepChoices, days) != keepChoices.end() ? days : defaultKeepDays);
    const QList<HistoryEntry>& history = controller_.history();
    emptySection_->setVisible(history.isEmpty());
    clearRow_->setVisible(!history.isEmpty());
    static_cast<SegmentedToggle<bool>*>(rawToggle_)->setValue(showRaw_);
    if (shownHistory_ && shownRaw_ == showRaw_ && *shownHistory_ == history)
        return;
    // The copy is what the next call compares with, and what showGroups() sorts again at midnight.
    shownHistory_ = history;
    showGroups();
}

void HistoryPage::showGroups() {
    const AppLocalizations& t = localizationsOf(this);
    // Read once, so that the grouping and the wait until midnight start from the same moment.
    const TimePoint now = controller_.clock().now();
    // Stores the new choice and compares the old one with it in one step.
    const bool rawChanged = std::exchange(shownRaw_, showRaw_) != showRaw_;
    SettingsSection* first = nullptr;
    std::array<bool, 3> shown{};
    QSet<QString> keys;
    std::array<QList<HistoryEntry>, 3> days;
    // Empty groups are left out of the result, so it is spread over a fixed array: a day that has
    // lost its last entry then gets an empty list instead of keeping its old one.
    for (auto& [day, entries] : groupHistoryByDay(*shownHistory_, now))
        days.at(static_cast<std::size_t>(day)) = std::move(entries);
    for (const HistoryDay day : enumValues<HistoryDay>()) {
        Group& group = groups_.at(static_cast<std::size_t>(day));
        group.entries = std::move(days.at(static_cast<std::size_t>(day)));
        // The same dictation twice has a row for each.
        QHash<QString, int> seen;
        group.keys.clear();
        group.ems.clear();
        for (const HistoryEntry& entry : std::as_const(group.entries)) {
            // The time and a digest of the text: a key for each row, not a second copy of every text.
            QString key =
                QString::number(microsOf(entry.time)) + '/' + QString::number(qHash(entry.text), 36);
            // Three equal dictations get the key, the key with "/1" and the key with "/2".
            // Counting afresh for each group is enough, since equal keys mean equal times, which
            // fall on the same day.
            if (const int times = seen[key]++; times > 0)
                key += '/' + QString::number(times);
            keys.insert(key);
            group.keys << key;
            // Measured on the text now shown, so switching between polished and original recounts
            // it.
            group.ems << textEms(showRaw_ ? entry.rawText : entry.text);
        }
        const bool any = !group.entries.isEmpty();
        shown.at(static_cast<std::size_t>(day)) = any;
        group.section->setTitle(any ? dayTitle(t, day) + " · " + QString::number(group.entries.size())
                                    : QString());
        if (any && !first)
            first = group.section;
    }
    // Forgets opened rows whose entries are gone. It has to wait for the keys of all groups: a row
    // that moves from today to yesterday keeps its key and so stays open.
    expanded_.intersect(keys);
    // A second pass, because setting keys can ask for rows at once, and those need the entries,
    // keys and opened rows settled above.
    for (const HistoryDay day : enumValues<HistoryDay>()) {
        Group& group = groups_.at(static_cast<std::size_t>(day));
        group.section->setVisible(shown.at(static_cast<std::size_t>(day)));
        group.rows->setKeys(group.keys);
        // Rows that stay are filled again: their texts, or whether they show the date, may have changed.
        group.rows->refill();
    }
    if (rawChanged)
        lineHeights_.reset();
    // The switch stands in the header of the first group that has entries: with nothing dictated
    // today, that is yesterday's.
    if (first)
        first->setTrailing(rawToggle_);
    else
        for (const Group& group : groups_)
            group.section->setTrailing(nullptr);
    // Today's rows become yesterday's at midnight, with the page left open.
    midnight_ = controller_.clock().after(std::max(nextLocalMidnight(now) - now, Duration(1ms)), [this] {
        // Goes straight to showGroups(), as refresh() would stop on finding the same history. Each
        // run sets the timer for the following midnight.
        if (shownHistory_)
            showGroups();
    });
}

QWidget* HistoryPage::makeRow(HistoryDay day, int index, QWidget* reuse, bool entering) {
    const Group& group = groups_.at(static_cast<std::size_t>(day));
    const HistoryEntry& entry = group.entries.at(index);
    const QString& key = group.keys.at(index);
    // A spare row is not wrapped in an entrance; a row coming into view for the first time is.
    HistoryEntryCard* card = entering ? nullptr : cardOf(reuse);
    // Hands back the widget that came in, not the card found in it, since the card may sit inside
    // an entrance.
    QWidget* row = card ? reuse : nullptr;
    if (!card) {
        card = new HistoryEntryCard(entry, [this](const HistoryEntry& gone) { deleteEntry(gone); });
        connect(card, &HistoryEntryCard::toggled, this, [this, card](bool expanded) {
            // The key is read from the card at each click. One captured when the card was made
            // would be wrong once the card is reused for another entry.
            const QString key = card->property(rowKeyProperty).toString();
            if (expanded)
                expanded_.insert(key);
            else
                expanded_.remove(key);
        });
        // Only the rows of the first view make an entrance, and a row that comes in later while it is in
        // view; rows scrolled to are simply there.
        row = entering ? static_cast<QWidget*>(new StaggeredEntrance(card, index)) : card;
    }
    card->setProperty(rowKeyProperty, key);
    card->setEntry(entry, showRaw_, day == HistoryDay::earlier);
    // Also closes a reused card that was open for the entry it showed before.
    card->setExpanded(expanded_.contains(key));
    return row;
}

// Puts the hidden card through the same two calls as makeRow(), so an opened row is measured with
// its details.
int HistoryPage::measureRow(HistoryDay day, int index, int width) {
    const Group& group = groups_.at(static_cast<std::size_t>(day));
    measure_->setEntry(group.entries.at(index), showRaw_, day == HistoryDay::earlier);
    measure_->setExpanded(expanded_.contains(group.keys.at(index)));
    return measuredHeight(*measure_, width);
}

int HistoryPage::guessRow(HistoryDay day, int index, int width) {
    // Stands in until the layout has given a width.
    width = width > 0 ? width : 480;
    // Two full measurements serve all guesses at one width; another width measures again.
    if (!lineHeights_ || std::get<0>(*lineHeights_) != width) {
        // A row of one line of text, and of two, as they are drawn.
        HistoryEntry sample;
        sample.text = sample.rawText = "x";
        // The last measureRow() may have left the card open, which would add the details to both
        // samples.
        measure_->setExpanded(false);
        measure_->setEntry(sample, false, false);
        const int one = measuredHeight(*measure_, width);
        sample.text = sample.rawText = "x\nx";
        measure_->setEntry(sample, false, false);
        // The difference of the two samples is the height of one further line: 62 and 86 px would
        // give 24.
        const int line = measuredHeight(*measure_, width) - one;
        lineHeights_.emplace(width, one, line,
                             std::max(line, 1) / bodyStyle(AppPalette::of(this)).lineHeight);
    }
    const auto [at, one, line, em] = *lineHeights_;
    // The copy button and the margins take 76 px.
    const double ems = groups_.at(static_cast<std::size_t>(day)).ems.at(index);
    // At a width of 480, 404 px are left for text. With an em of 16 px, 40 ems take 640 px, or
    // 1.58 lines, rounded up to 2. Empty text still counts as one line, and an opened row is
    // guessed as if closed.
    const int lines = std::clamp(static_cast<int>(std::ceil(ems * em / std::max(width - 76, 1))), 1, 4);
    return one + (lines - 1) * line;
}

bool HistoryPage::focusBeyond(HistoryDay day, bool down) {
    const auto from = static_cast<int>(day);
    // Passes over hidden and empty groups: going down from today with nothing from yesterday lands
    // on the first earlier row. Going up lands on a group's last row.
    for (int next = from + (down ? 1 : -1); next >= 0 && next < std::ssize(groups_); next += down ? 1 : -1) {
        const Group& group = groups_.at(static_cast<std::size_t>(next));
        if (!group.section->isHidden() && group.rows->count() > 0)
            return group.rows->focusRow(down ? 0 : group.rows->count() - 1, false,
                                        down ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    }
    return false;
}

Task<> HistoryPage::clearHistory() {
    // The page can be destroyed while the dialog waits for an answer; the pointer then turns null.
    const QPointer<HistoryPage> self(this);
    const AppLocalizations& t = localizationsOf(this);
    const bool confirmed = co_await confirmDialog(this, {
                                                            .title = t.clearAllHistory(),
                                                            .body = t.clearAllHistoryWarning(),
                                                            .keyPrefix = "history.clear",
                                                            .confirmLabel = t.clearAll(),
                                                            .cancelLabel = t.cancel(),
                                                            .maxWidth = 400,
                                                        });
    // Has to come before any use of a member after the wait.
    if (!self || !confirmed)
        co_return;
    controller_.clearHistory();
    // The texts are looked up again, not taken from the reference made before the wait.
    showToast(this, localizationsOf(this).historyCleared(), icons::check);
}

// Takes no row away itself; the page changes in refresh(), which the controller's listener runs.
void HistoryPage::deleteEntry(const HistoryEntry& entry) {
    controller_.deleteHistoryEntry(entry);
    showToast(this, localizationsOf(this).deleted(), icons::check);
}

} // namespace tovrin
