#include "app/pages/history_page.h"

#include "app/core/app_controller.h"
#include "app/l10n/localizations.h"
#include "app/platform/desktop.h"
#include "app/ui/buttons.h"
#include "app/ui/dialog.h"
#include "app/ui/dropdown.h"
#include "app/ui/empty_state.h"
#include "app/ui/flow_layout.h"
#include "app/ui/notice.h"
#include "app/ui/page_scaffold.h"
#include "app/ui/segmented_toggle.h"
#include "app/ui/setting_row.h"
#include "app/ui/settings_section.h"
#include "app/ui/staggered_entrance.h"
#include "app/ui/status_dot.h"
#include "app/ui/text.h"
#include "app/ui/toast.h"

#include <QBoxLayout>
#include <QMouseEvent>

namespace tovrin {
namespace {

constexpr Duration day = 24h;
/// More rows than a window shows at once.
constexpr int entranceRows = 16;
/// New rows are made a batch at a time, so that the page shows its top at once and the rest arrives
/// over the next turns of the event loop.
constexpr int firstBatch = 24;
/// While the page fades in, and its first rows make their entrance, a batch takes no longer than a frame.
constexpr int smallBatch = 8;
constexpr int smallBatchesUntil = 64;
constexpr int laterBatch = 40;
constexpr std::array keepChoices{std::int64_t{0}, std::int64_t{7}, std::int64_t{30}, std::int64_t{90}};

QDateTime localTime(TimePoint time, const QTimeZone& zone) {
    return QDateTime::fromMSecsSinceEpoch(inMilliseconds(time.time_since_epoch()), zone);
}

std::int64_t microsOf(TimePoint time) {
    return time.time_since_epoch().count();
}

QString rowKey(const HistoryEntry& entry) {
    return QString::number(microsOf(entry.time)) + '\n' + entry.text;
}

/// Puts the rows into the layout in this order, moving only what is out of place, so that a new row or a
/// batch at the end does not lay out every row again.
void placeRows(QBoxLayout& layout, const QList<QWidget*>& rows) {
    // Showing a row in a shown page lays out the whole page at once, unless its own layout is off.
    layout.setEnabled(false);
    for (qsizetype index = 0; index < rows.size(); ++index) {
        QWidget* row = rows.at(index);
        const int at = static_cast<int>(index);
        if (layout.itemAt(at) && layout.itemAt(at)->widget() == row)
            continue;
        if (const int found = layout.indexOf(row); found >= 0)
            delete layout.takeAt(found);
        layout.insertWidget(at, row);
        row->show();
    }
    while (layout.count() > rows.size())
        delete layout.takeAt(layout.count() - 1);
    layout.setEnabled(true);
    layout.invalidate();
}

QString dayTitle(const AppLocalizations& t, HistoryDay group) {
    const std::array titles{t.today(), t.yesterday(), t.earlier()};
    return titles.at(static_cast<std::size_t>(group));
}

} // namespace

TimePoint localMidnight(TimePoint time, const QTimeZone& zone) {
    const QDateTime midnight(localTime(time, zone).date(), QTime(0, 0), zone);
    return TimePoint{std::chrono::milliseconds(midnight.toMSecsSinceEpoch())};
}

TimePoint nextLocalMidnight(TimePoint time, const QTimeZone& zone) {
    // A local day lasts 23 to 25 hours, so 36 hours after its start always falls on the next one.
    return localMidnight(localMidnight(time, zone) + 36h, zone);
}

std::vector<HistoryGroup> groupHistoryByDay(const QList<HistoryEntry>& entries, TimePoint now,
                                            const QTimeZone& zone) {
    const TimePoint today = localMidnight(now, zone);
    const TimePoint yesterday = today - day;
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

QString formatClockTime(TimePoint time, const QTimeZone& zone) {
    return localTime(time, zone).toString("HH:mm");
}

HistoryEntryCard::HistoryEntryCard(const HistoryEntry& entry,
                                   std::function<void(const HistoryEntry&)> onDelete, QWidget* parent)
    : QWidget(parent),
      entry_(entry),
      onDelete_(std::move(onDelete)),
      main_(new Text(bodyStyle)),
      dot_(new StatusDot(ColourRole::warning, 6)),
      meta_(new Text(captionStyle)) {
    setObjectName(QString::number(microsOf(entry.time)));
    setCursor(Qt::PointingHandCursor);
    main_->setMaxLines(4);
    meta_->setMaxLines(2);
    auto* copy = new IconActionButton(icons::contentCopy, localizationsOf(this).copy(),
                                      [this] { copyText(main_->text()); });
    copy->setObjectName("history.copy");

    auto* metaRow = new QHBoxLayout;
    metaRow->setSpacing(6);
    // Centred on the first line of the caption.
    auto* dotBox = new QVBoxLayout;
    dotBox->setContentsMargins(0, 5, 0, 0);
    dotBox->addWidget(dot_);
    dotBox->addStretch(1);
    metaRow->addLayout(dotBox);
    metaRow->addWidget(meta_, 1);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    column->addWidget(main_);
    column->addLayout(metaRow);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 14, 12, 14);
    row->setSpacing(12);
    row->addLayout(column, 1);
    row->addWidget(copy, 0, Qt::AlignTop);
}

void HistoryEntryCard::setEntry(const HistoryEntry& entry, bool showRaw, bool showDate) {
    if (entry == entry_ && showRaw == showRaw_ && showDate == showDate_ && !main_->text().isEmpty())
        return;
    entry_ = entry;
    showRaw_ = showRaw;
    showDate_ = showDate;
    updateTexts();
}

void HistoryEntryCard::updateTexts() {
    const AppLocalizations& t = localizationsOf(this);
    main_->setText(showRaw_ ? entry_.rawText : entry_.text);
    QStringList meta;
    const QString clock = formatClockTime(entry_.time);
    meta << (showDate_ ? QLocale(t.localeName())
                                 .toString(localTime(entry_.time, QTimeZone::systemTimeZone()).date(),
                                           QLocale::ShortFormat) +
                             ' ' + clock
                       : clock);
    if (entry_.appName && !entry_.appName->isEmpty())
        meta << *entry_.appName;
    if (entry_.polishError)
        meta << t.couldNotPolishPasted();
    else if (differs())
        meta << t.polished();
    meta_->setText(meta.join(" · "));
    dot_->setVisible(entry_.polishError.has_value());
    setAccessibleName(main_->text());
    setAccessibleDescription(meta_->text());
    if (!details_)
        return;
    otherLabel_->setText(showRaw_ ? t.afterPolish() : t.original());
    otherText_->setText(showRaw_ ? entry_.text : entry_.rawText);
    copyOther_->setLabel(t.copyItem(otherLabel_->text()));
    for (QWidget* part : {static_cast<QWidget*>(otherLabel_), static_cast<QWidget*>(otherText_),
                          static_cast<QWidget*>(copyOther_)})
        part->setVisible(differs());
}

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
        auto* erase = new SecondaryButton(
            t.erase(), [this] { onDelete_(entry_); }, icons::deleteOutline);
        erase->setObjectName("history.delete");
        flow->addWidget(copyOther_);
        flow->addWidget(erase);
        column->addWidget(buttons);
        static_cast<QBoxLayout*>(layout()->itemAt(0)->layout())->addWidget(details_);
        updateTexts();
    }
    main_->setMaxLines(expanded ? 0 : 4);
    details_->setVisible(expanded);
}

void HistoryEntryCard::mousePressEvent(QMouseEvent* event) {
    event->setAccepted(event->button() == Qt::LeftButton);
}

void HistoryEntryCard::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        setExpanded(!expanded_);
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
    for (const HistoryDay group : enumValues<HistoryDay>()) {
        auto* section = new SettingsSection(QString(), {});
        section->setObjectName("history.group." + nameOf(group));
        groups_.at(static_cast<std::size_t>(group)) = section;
    }
    rawToggle_ = new SegmentedToggle<bool>(
        {{false, t.afterPolish()}, {true, t.original()}}, false,
        [this](bool raw) {
            showRaw_ = raw;
            refresh();
        },
        this);
    // The page owns it until a day's group shows it in its header.
    rawToggle_->hide();
    rawToggle_->setObjectName("history.showRaw");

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

    QList<QWidget*> children(groups_.begin(), groups_.end());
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

    moreRows_.setSingleShot(true);
    moreRows_.setInterval(0);
    connect(&moreRows_, &QTimer::timeout, this, [this] {
        if (shownHistory_)
            showGroups();
    });
    controller_.addListener(this, [this] { refresh(); });
    refresh();
}

bool HistoryPage::event(QEvent* event) {
    if (event->type() == pageLeavingEvent()) {
        leaving_ = true;
        moreRows_.stop();
    }
    return QWidget::event(event);
}

void HistoryPage::refresh() {
    const std::int64_t days = controller_.keepDays();
    offNotice_->setVisible(days < 1);
    // A period that is none of the choices shows as the default one; the stored number stays.
    auto* keep = static_cast<Dropdown<std::int64_t>*>(keep_);
    keep->setValue(std::ranges::find(keepChoices, days) != keepChoices.end() ? days : defaultKeepDays);
    const QList<HistoryEntry>& history = controller_.history();
    emptySection_->setVisible(history.isEmpty());
    clearRow_->setVisible(!history.isEmpty());
    static_cast<SegmentedToggle<bool>*>(rawToggle_)->setValue(showRaw_);
    // At midnight today's entries become yesterday's, also on a page that stays open.
    const TimePoint now = controller_.clock().now();
    const TimePoint today = localMidnight(now);
    if (shownHistory_ && shownRaw_ == showRaw_ && *shownHistory_ == history && shownDay_ == today)
        return;
    shownHistory_ = history;
    shownRaw_ = showRaw_;
    shownDay_ = today;
    dayTurn_ = controller_.clock().after(nextLocalMidnight(now) - now, [this] { refresh(); });
    showGroups();
}

void HistoryPage::showGroups() {
    const AppLocalizations& t = localizationsOf(this);
    QMultiHash<QString, QWidget*> pool = std::exchange(rows_, {});
    int placed = 0;
    int budget = pool.isEmpty() ? firstBatch : pool.size() < smallBatchesUntil ? smallBatch : laterBatch;
    bool unfinished = false;
    SettingsSection* first = nullptr;
    for (SettingsSection* section : groups_)
        section->setTrailing(nullptr);
    std::array<bool, 3> shown{};
    for (const auto& [group, entries] : groupHistoryByDay(*shownHistory_, controller_.clock().now())) {
        SettingsSection* section = groups_.at(static_cast<std::size_t>(group));
        shown.at(static_cast<std::size_t>(group)) = true;
        section->setTitle(dayTitle(t, group) + " · " + QString::number(entries.size()));
        if (!first)
            first = section;
        QList<QWidget*> rows;
        for (qsizetype index = 0; index < entries.size(); ++index) {
            const HistoryEntry& entry = entries.at(index);
            const QString key = rowKey(entry);
            QWidget* row = pool.take(key);
            if (!row && budget == 0) {
                unfinished = true;
                continue;
            }
            if (!row) {
                --budget;
                auto* card =
                    new HistoryEntryCard(entry, [this](const HistoryEntry& gone) { deleteEntry(gone); });
                // Rows below the first screenful would finish their entrance before anyone scrolls to them,
                // and hundreds of them moving at once would make the first ones stutter.
                row = placed < entranceRows
                          ? static_cast<QWidget*>(new StaggeredEntrance(card, static_cast<int>(index)))
                          : card;
            }
            ++placed;
            auto* card = qobject_cast<HistoryEntryCard*>(row);
            (card ? card : row->findChild<HistoryEntryCard*>())
                ->setEntry(entry, showRaw_, group == HistoryDay::earlier);
            rows << row;
            rows_.insert(key, row);
        }
        placeRows(*static_cast<QBoxLayout*>(section->card()->layout()), rows);
    }
    for (std::size_t group = 0; group < groups_.size(); ++group) {
        groups_.at(group)->setVisible(shown.at(group));
        if (!shown.at(group))
            placeRows(*static_cast<QBoxLayout*>(groups_.at(group)->card()->layout()), {});
    }
    if (first)
        first->setTrailing(rawToggle_);
    if (unfinished && !leaving_)
        moreRows_.start();
    // A row may be gone while its own delete button is still being handled.
    for (QWidget* row : std::as_const(pool)) {
        row->hide();
        row->deleteLater();
    }
}

Task<> HistoryPage::clearHistory() {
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
    if (!self || !confirmed)
        co_return;
    controller_.clearHistory();
    showToast(this, localizationsOf(this).historyCleared(), icons::check);
}

void HistoryPage::deleteEntry(const HistoryEntry& entry) {
    controller_.deleteHistoryEntry(entry);
    showToast(this, localizationsOf(this).deleted(), icons::check);
}

} // namespace tovrin
