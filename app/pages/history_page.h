// The dictations that the controller holds, newest first and grouped by day: each shows its polished or
// its original text, can be copied or deleted, and the whole history can be kept for a while or cleared.
#pragma once

// Qt's headers before the coroutine's: moc reads <coroutine> only after them.
#include <QTimeZone>
#include <QWidget>

#include "app/settings/history.h"
#include "toolkit/clock.h"
#include "toolkit/enum_names.h"
#include "toolkit/task.h"

#include <QSet>

#include <optional>
#include <tuple>
#include <vector>

namespace tovrin {

class AppController;
class DropdownBase;
class IconActionButton;
class LazyRows;
class Notice;
class SecondaryButton;
class SegmentedToggleBase;
class SettingRow;
class SettingsSection;
class StaggeredEntrance;
class StatusDot;
class Text;

enum class HistoryDay { today, yesterday, earlier };
constexpr auto enumNames(HistoryDay) {
    return std::array{"today", "yesterday", "earlier"};
}

using HistoryGroup = std::pair<HistoryDay, QList<HistoryEntry>>;

/// The start of the local day that the time falls on, and of the day after it.
TimePoint localMidnight(TimePoint time, const QTimeZone& zone = QTimeZone::systemTimeZone());
TimePoint nextLocalMidnight(TimePoint time, const QTimeZone& zone = QTimeZone::systemTimeZone());

/// Today from local midnight on, yesterday the 24 hours before it (not the calendar day, which can be 23
/// or 25 hours long), and the rest earlier; empty groups are left out.
std::vector<HistoryGroup> groupHistoryByDay(const QList<HistoryEntry>& entries, TimePoint now,
                                            const QTimeZone& zone = QTimeZone::systemTimeZone());
/// The local time of day as "HH:mm".
QString formatClockTime(TimePoint time, const QTimeZone& zone = QTimeZone::systemTimeZone());

/// One dictation: its text, when and where it was said, and a copy button. A click, or Space or Enter
/// while it has the focus, opens it to show the other text and the buttons to copy that or delete the
/// entry. Its element key is the entry's time in microseconds.
class HistoryEntryCard : public QWidget {
    Q_OBJECT

public:
    HistoryEntryCard(const HistoryEntry& entry, std::function<void(const HistoryEntry&)> onDelete,
                     QWidget* parent = nullptr);

    void setEntry(const HistoryEntry& entry, bool showRaw, bool showDate);
    bool expanded() const { return expanded_; }
    void setExpanded(bool expanded);
    const HistoryEntry& entry() const { return entry_; }

Q_SIGNALS:
    /// Opened or closed by the user.
    void toggled(bool expanded);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void toggle();
    void copyText(const QString& text);
    void updateTexts();
    bool differs() const { return entry_.text != entry_.rawText; }

    HistoryEntry entry_;
    bool showRaw_ = false;
    bool showDate_ = false;
    bool expanded_ = false;
    std::function<void(const HistoryEntry&)> onDelete_;
    Text* main_;
    StatusDot* dot_;
    Text* meta_;
    IconActionButton* copy_;
    QWidget* details_ = nullptr;
    Text* otherLabel_ = nullptr;
    Text* otherText_ = nullptr;
    SecondaryButton* copyOther_ = nullptr;
};

class HistoryPage : public QWidget {
    Q_OBJECT

public:
    /// `emptyAction`, if any, stands under the empty list; the page takes it.
    explicit HistoryPage(AppController& controller, QWidget* emptyAction = nullptr,
                         QWidget* parent = nullptr);

    Task<> clearHistory();
    void deleteEntry(const HistoryEntry& entry);

protected:
    bool event(QEvent* event) override;

private:
    /// The rows of one day's group: only those in view are made.
    struct Group {
        SettingsSection* section = nullptr;
        LazyRows* rows = nullptr;
        QList<HistoryEntry> entries;
        QStringList keys;
        /// The length of each entry's text as shown, in ems, for a quick guess at its height.
        QList<float> ems;
    };

    void refresh();
    void showGroups();
    QWidget* makeRow(HistoryDay day, int index, QWidget* reuse, bool entering);
    int measureRow(HistoryDay day, int index, int width);
    int guessRow(HistoryDay day, int index, int width);
    /// From the first or last row of a group to the next group shown.
    bool focusBeyond(HistoryDay day, bool down);

    AppController& controller_;
    bool showRaw_ = false;
    Notice* offNotice_;
    std::array<Group, 3> groups_{};
    SegmentedToggleBase* rawToggle_;
    SettingsSection* emptySection_;
    DropdownBase* keep_;
    SettingRow* clearRow_;
    /// Measures rows that are not made; never shown.
    HistoryEntryCard* measure_;
    /// At a width: the heights of a row of one line and of each further line, and the em in pixels.
    std::optional<std::tuple<int, int, int, double>> lineHeights_;
    /// The rows opened, by row key: a row made again opens again.
    QSet<QString> expanded_;
    std::optional<QList<HistoryEntry>> shownHistory_;
    bool shownRaw_ = false;
    /// Sorts today's entries into yesterday at midnight.
    Timer midnight_;
};

} // namespace tovrin
