// A long column of rows, with hairlines between them, that makes only the rows in the view of the scroll
// area it stands in (and a few ahead of it between frames) and gives back those far out of it, so that
// its cost does not grow with its length. The others stand as heights: measured between frames, and
// guessed until then.
//
// Keyboard focus goes through the rows in their order, whether they are made or not: Tab and Shift+Tab
// through each row's parts and on into the next row, Up and Down from row to row, Home and End to the
// first and the last row. A row that is made for it is scrolled into view.
#pragma once

#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QScrollArea;

namespace tovrin {

class LazyRows : public QWidget {
    Q_OBJECT

public:
    struct Source {
        /// The row at `index`, filled from the data: `reuse` filled anew and returned, or a new row.
        /// `reuse` is the row itself when it is filled again, a spare row given back earlier, or null.
        /// `entering` when the row is new to the list, not just scrolled to.
        std::function<QWidget*(int index, QWidget* reuse, bool entering)> make;
        /// The exact height at this width of the row at `index`, without making it.
        std::function<int(int index, int width)> measure;
        /// A quick estimate of it, used until the row is measured.
        std::function<int(int index, int width)> guess;
        /// Whether a row given back may be filled anew for another index later; if not, it is deleted.
        std::function<bool(QWidget* row)> spare;
        /// Up or Down past the first or the last row; true when it was handled (by the next list).
        std::function<bool(bool down)> beyond;
    };

    explicit LazyRows(Source source, QWidget* parent = nullptr);

    /// The rows by key, in order. A row whose key stays keeps its widget and its height; the widgets of
    /// the others are deleted once the event loop comes back.
    void setKeys(const QStringList& keys);
    /// The rows' contents changed: made rows are filled again, and the others measured again.
    void refill();
    int count() const { return static_cast<int>(rows_.size()); }
    /// The row's widget, or null while it is not made.
    QWidget* row(int index) const;
    /// The index of the row that holds this widget, or -1.
    int indexOf(const QWidget* widget) const;
    /// Makes the row if it is not made, and scrolls it into view.
    QWidget* showRow(int index);
    /// Gives keyboard focus to the first part of the row, or its last, making it if need be.
    bool focusRow(int index, bool last, Qt::FocusReason reason);
    /// Off, nothing is done between frames: a page that is left holds back no other.
    void setBackgroundWork(bool allowed);
    /// True while work between frames is due.
    bool working() const { return work_.isActive(); }
    /// True once every row's height is measured rather than guessed.
    bool allMeasured() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    struct Row {
        QString key;
        /// At `width_`; -1 when not known.
        int height = -1;
        bool measured = false;
        QPointer<QWidget> widget;
    };

    void watchScrollArea();
    /// What the scroll area shows, in this widget's coordinates; all of it when there is none.
    QRect seen() const;
    int heightAt(int index, int width) const;
    /// Places the made rows after their heights; keeps the row at the top of the view where it is.
    void placeRows();
    /// Makes the rows in view and gives back the ones far out of it.
    void fill();
    QWidget* make(int index);
    void giveBack(int index);
    void work();
    void scheduleWork();
    /// Puts the row's parts in the window's Tab order after the row before it.
    void orderParts(int index);
    QList<QWidget*> parts(int index, bool shownOnly) const;
    int rowOfFocus() const;
    bool leave(bool forward);
    void scrollBy(int delta);
    void ensureShown(QWidget* widget);

    Source source_;
    std::vector<Row> rows_;
    /// The top of each row at `width_`, and the total height last.
    std::vector<int> tops_;
    int width_ = -1;
    QList<QWidget*> spares_;
    QSet<QString> entering_;
    bool firstDrawn_ = false;
    bool firstFillDue_ = false;
    bool placing_ = false;
    bool background_ = true;
    QTimer work_;
    QPointer<QScrollArea> scroll_;
    /// Its view and the page in it, which tell of changes above the list.
    QPointer<QWidget> viewport_;
    QPointer<QWidget> body_;
    std::optional<int> pendingScroll_;
    /// The end of the list in the Tab order: Shift+Tab from below comes in here.
    QWidget* end_;
};

} // namespace tovrin
