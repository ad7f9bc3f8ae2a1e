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

#include <QHash>
#include <QTimer>

#include <vector>

namespace tovrin {

class AppController;
class DropdownBase;
class IconActionButton;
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

/// One dictation: its text, when and where it was said, and a copy button. A click opens it to show the
/// other text and the buttons to copy that or delete the entry.
class HistoryEntryCard : public QWidget {
    Q_OBJECT

public:
    HistoryEntryCard(const HistoryEntry& entry, std::function<void(const HistoryEntry&)> onDelete,
                     QWidget* parent = nullptr);

    void setEntry(const HistoryEntry& entry, bool showRaw, bool showDate);
    bool expanded() const { return expanded_; }
    void setExpanded(bool expanded);
    const HistoryEntry& entry() const { return entry_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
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
    void refresh();
    void showGroups();

    AppController& controller_;
    bool showRaw_ = false;
    Notice* offNotice_;
    std::array<SettingsSection*, 3> groups_{};
    SegmentedToggleBase* rawToggle_;
    SettingsSection* emptySection_;
    DropdownBase* keep_;
    SettingRow* clearRow_;
    /// The rows shown, by the entry's time and text.
    /// A history may hold the same dictation twice, each with its own row.
    QMultiHash<QString, QWidget*> rows_;
    std::optional<QList<HistoryEntry>> shownHistory_;
    /// Makes the rows that the last pass left for later.
    QTimer moreRows_;
    /// Left by the window: it fades out with the rows it has.
    bool leaving_ = false;
    bool shownRaw_ = false;
    /// The local midnight that the groups were made after, and the timer for the next one.
    TimePoint shownDay_{};
    Timer dayTurn_;
};

} // namespace tovrin
