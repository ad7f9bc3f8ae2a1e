#include "app/ui/lazy_rows.h"

#include "app/ui/palette.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace tovrin {
namespace {

/// Marks the parts of a row that Tab reaches: the list hands them on itself, in the rows' order, so the
/// window's own Tab order, in which rows made late stand last, never reaches them.
constexpr const char* tabPartProperty = "lazyRowsTabPart";
/// Work between frames takes no more than this of each frame.
constexpr qint64 workBudgetMs = 4;
constexpr int workIntervalMs = 16;
/// And starts once the list has made its entrance: the first frames are the page's own.
constexpr int workDelayMs = 400;
/// Rows further than this many views from the view are given back.
constexpr int keptViews = 3;
/// A few spare rows are kept for the next rows to come into view.
constexpr qsizetype keptSpares = 8;

/// A row just filled has its parts' new sizes at once, not only once its layouts next run.
void forgetSizes(QWidget& row) {
    for (QLayout* layout : row.findChildren<QLayout*>())
        layout->invalidate();
}

bool takesTab(const QWidget* widget) {
    return widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

} // namespace

LazyRows::LazyRows(Source source, QWidget* parent)
    : QWidget(parent), source_(std::move(source)), tops_{0}, end_(new QWidget(this)) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The list and its end stand in the window's Tab order and hand focus on to a row.
    setFocusPolicy(Qt::TabFocus);
    end_->setFocusPolicy(Qt::TabFocus);
    end_->setGeometry(0, 0, 0, 0);
    end_->installEventFilter(this);
    work_.setSingleShot(true);
    connect(&work_, &QTimer::timeout, this, [this] { work(); });
}

void LazyRows::setKeys(const QStringList& keys) {
    QHash<QString, int> old;
    for (int index = 0; index < count(); ++index)
        old.insert(rows_.at(static_cast<std::size_t>(index)).key, index);
    std::vector<Row> next(static_cast<std::size_t>(keys.size()));
    for (qsizetype index = 0; index < keys.size(); ++index) {
        Row& row = next.at(static_cast<std::size_t>(index));
        if (const auto found = old.constFind(keys.at(index)); found != old.constEnd()) {
            row = std::move(rows_.at(static_cast<std::size_t>(*found)));
            rows_.at(static_cast<std::size_t>(*found)).widget = nullptr;
            old.erase(found);
        } else {
            row.key = keys.at(index);
            entering_.insert(row.key);
        }
    }
    const int focused = rowOfFocus();
    std::vector<Row> gone = std::exchange(rows_, std::move(next));
    tops_.clear();
    placeRows();
    // The focus in a row that goes moves to the row that takes its place, or the one before.
    if (focused >= 0 && gone.at(static_cast<std::size_t>(focused)).widget && count() > 0)
        focusRow(std::min(focused, count() - 1), false, Qt::OtherFocusReason);
    for (Row& row : gone) {
        // Its own button may be what is being handled.
        if (row.widget) {
            row.widget->hide();
            row.widget->deleteLater();
        }
    }
    fill();
}

void LazyRows::refill() {
    for (int index = 0; index < count(); ++index) {
        Row& row = rows_.at(static_cast<std::size_t>(index));
        row.height = -1;
        row.measured = false;
        if (QWidget* widget = row.widget) {
            QWidget* filled = source_.make(index, widget, false);
            forgetSizes(*filled);
            if (filled != widget) {
                widget->hide();
                widget->deleteLater();
                row.widget = filled;
                filled->setParent(this);
                filled->show();
            }
        }
    }
    placeRows();
    fill();
}

QWidget* LazyRows::row(int index) const {
    return index >= 0 && index < count() ? rows_.at(static_cast<std::size_t>(index)).widget.data() : nullptr;
}

int LazyRows::indexOf(const QWidget* widget) const {
    while (widget && widget->parentWidget() != this)
        widget = widget->parentWidget();
    if (!widget)
        return -1;
    const auto found = std::ranges::find_if(rows_, [widget](const Row& row) { return row.widget == widget; });
    return found == rows_.end() ? -1 : static_cast<int>(found - rows_.begin());
}

int LazyRows::rowOfFocus() const {
    return indexOf(QApplication::focusWidget());
}

QWidget* LazyRows::showRow(int index) {
    if (index < 0 || index >= count())
        return nullptr;
    if (!row(index)) {
        make(index);
        placeRows();
    }
    QWidget* shown = row(index);
    ensureShown(shown);
    return shown;
}

bool LazyRows::focusRow(int index, bool last, Qt::FocusReason reason) {
    if (!showRow(index))
        return false;
    const QList<QWidget*> shown = parts(index, true);
    if (shown.isEmpty())
        return false;
    QWidget* target = last ? shown.last() : shown.first();
    target->setFocus(reason);
    ensureShown(target);
    return true;
}

void LazyRows::setBackgroundWork(bool allowed) {
    background_ = allowed;
    if (allowed)
        scheduleWork();
    else
        work_.stop();
}

bool LazyRows::allMeasured() const {
    return width_ > 0 && std::ranges::all_of(rows_, [](const Row& row) { return row.measured; });
}

int LazyRows::heightAt(int index, int width) const {
    const Row& row = rows_.at(static_cast<std::size_t>(index));
    if (row.widget)
        return row.widget->hasHeightForWidth() ? row.widget->heightForWidth(width)
                                               : row.widget->sizeHint().height();
    if (width == width_ && row.height >= 0)
        return row.height;
    return source_.guess(index, width);
}

int LazyRows::heightForWidth(int width) const {
    if (width == width_ && std::ssize(tops_) == count() + 1)
        return tops_.back();
    int total = std::max(0, count() - 1);
    for (int index = 0; index < count(); ++index)
        total += heightAt(index, width);
    return total;
}

QSize LazyRows::sizeHint() const {
    const int width = width_ > 0 ? width_ : 480;
    return {width, heightForWidth(width)};
}

QSize LazyRows::minimumSizeHint() const {
    return {0, 0};
}

void LazyRows::watchScrollArea() {
    if (scroll_)
        return;
    for (QWidget* above = parentWidget(); above; above = above->parentWidget()) {
        if (auto* scroll = qobject_cast<QScrollArea*>(above)) {
            scroll_ = scroll;
            break;
        }
    }
    if (!scroll_)
        return;
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { fill(); });
    connect(scroll_->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int /*low*/, int high) {
        if (pendingScroll_ && *pendingScroll_ <= high)
            scroll_->verticalScrollBar()->setValue(*std::exchange(pendingScroll_, std::nullopt));
    });
    viewport_ = scroll_->viewport();
    viewport_->installEventFilter(this);
    if ((body_ = scroll_->widget()))
        body_->installEventFilter(this);
}

QRect LazyRows::seen() const {
    if (!scroll_)
        return rect();
    QWidget* viewport = scroll_->viewport();
    if (!viewport->isAncestorOf(this))
        return rect();
    return {mapFrom(viewport, QPoint(0, 0)), viewport->size()};
}

void LazyRows::placeRows() {
    if (placing_)
        return;
    placing_ = true;
    const int width = this->width();
    if (width != width_) {
        width_ = width;
        for (Row& row : rows_) {
            row.height = -1;
            row.measured = false;
        }
    }
    // The row at the top of the view stays where it is on the screen while rows above it change height.
    const int viewTop = seen().top();
    const bool anchored = scroll_ && viewTop > 0 && std::ssize(tops_) == count() + 1;
    int anchor = 0;
    int anchorTop = 0;
    if (anchored) {
        anchor =
            static_cast<int>(std::upper_bound(tops_.begin() + 1, tops_.end(), viewTop) - tops_.begin()) - 1;
        anchorTop = tops_.at(static_cast<std::size_t>(anchor));
    }
    const std::vector<int> before = std::exchange(tops_, std::vector<int>(rows_.size() + 1, 0));
    int top = 0;
    for (int index = 0; index < count(); ++index) {
        Row& row = rows_.at(static_cast<std::size_t>(index));
        tops_.at(static_cast<std::size_t>(index)) = top;
        if (row.widget) {
            row.height = heightAt(index, width);
            row.measured = true;
        } else if (row.height < 0) {
            row.height = source_.guess(index, width);
        }
        // The hairline between two rows takes the pixel between them.
        top += row.height + (index + 1 < count() ? 1 : 0);
    }
    tops_.back() = top;
    for (int index = 0; index < count(); ++index) {
        const Row& row = rows_.at(static_cast<std::size_t>(index));
        if (row.widget)
            row.widget->setGeometry(0, tops_.at(static_cast<std::size_t>(index)), width, row.height);
    }
    if (anchored) {
        if (const int delta = tops_.at(static_cast<std::size_t>(anchor)) - anchorTop; delta != 0)
            scrollBy(delta);
    }
    if (tops_ != before) {
        if (before.empty() || top != before.back())
            updateGeometry();
        // The hairlines move with the rows.
        update();
    }
    placing_ = false;
}

void LazyRows::scrollBy(int delta) {
    QScrollBar* bar = scroll_->verticalScrollBar();
    const int target = (pendingScroll_ ? *pendingScroll_ : bar->value()) + delta;
    // The page grows only once the layouts above have run.
    if (target > bar->maximum())
        pendingScroll_ = target;
    bar->setValue(target);
}

void LazyRows::fill() {
    if (!isVisible() || width() <= 0 || rows_.empty())
        return;
    // The first rows are made just after the list is first drawn, as it fades in with its page, so that
    // the page's first frame waits for none of them.
    if (!firstDrawn_) {
        if (!firstFillDue_) {
            firstFillDue_ = true;
            QTimer::singleShot(0, this, [this] {
                firstDrawn_ = true;
                fill();
            });
        }
        return;
    }
    watchScrollArea();
    if (width() != width_ || std::ssize(tops_) != count() + 1)
        placeRows();
    const auto rowAt = [this](int y) {
        const auto found = std::upper_bound(tops_.begin(), tops_.end() - 1, y);
        return std::clamp(static_cast<int>(found - tops_.begin()) - 1, 0, count() - 1);
    };
    // Rows made at their real height move the ones after them; a few rounds bring all in view.
    for (int round = 0; round < 4; ++round) {
        const QRect view = seen().intersected(rect());
        if (view.isEmpty())
            break;
        bool made = false;
        for (int index = rowAt(view.top()); index <= rowAt(view.bottom()); ++index) {
            if (!row(index)) {
                make(index);
                made = true;
            }
        }
        if (!made)
            break;
        placeRows();
    }
    entering_.clear();
    const QRect view = seen();
    const int reach = keptViews * std::max(view.height(), 1);
    const int focused = rowOfFocus();
    for (int index = 0; index < count(); ++index) {
        if (row(index) && index != focused &&
            (tops_.at(static_cast<std::size_t>(index) + 1) < view.top() - reach ||
             tops_.at(static_cast<std::size_t>(index)) > view.bottom() + reach))
            giveBack(index);
    }
    scheduleWork();
}

QWidget* LazyRows::make(int index) {
    Row& row = rows_.at(static_cast<std::size_t>(index));
    QWidget* spare = spares_.isEmpty() ? nullptr : spares_.takeLast();
    QWidget* made = source_.make(index, spare, entering_.contains(row.key));
    if (spare && made != spare)
        spare->deleteLater();
    if (made->parentWidget() != this)
        made->setParent(this);
    forgetSizes(*made);
    row.widget = made;
    row.height = heightAt(index, width_);
    row.measured = true;
    made->setGeometry(0, tops_.at(static_cast<std::size_t>(index)), width_, row.height);
    made->show();
    parts(index, false);
    return made;
}

void LazyRows::giveBack(int index) {
    Row& row = rows_.at(static_cast<std::size_t>(index));
    QWidget* widget = std::exchange(row.widget, nullptr);
    widget->hide();
    if (spares_.size() < keptSpares && source_.spare && source_.spare(widget))
        spares_ << widget;
    else
        widget->deleteLater();
}

void LazyRows::scheduleWork() {
    if (background_ && isVisible() && !work_.isActive())
        work_.start(workIntervalMs);
}

void LazyRows::work() {
    if (!background_ || !isVisible() || width() <= 0)
        return;
    QElapsedTimer timer;
    timer.start();
    bool changed = false;
    bool more = false;
    // The rows a view above and below it first, so that scrolling finds them made.
    const QRect view = seen();
    const QRect ahead = view.adjusted(0, -view.height(), 0, view.height()).intersected(rect());
    for (int index = 0; index < count() && !ahead.isEmpty(); ++index) {
        const auto top = tops_.at(static_cast<std::size_t>(index));
        const auto bottom = tops_.at(static_cast<std::size_t>(index) + 1);
        if (row(index) || bottom < ahead.top() || top > ahead.bottom())
            continue;
        if (timer.elapsed() >= workBudgetMs) {
            more = true;
            break;
        }
        make(index);
        changed = true;
    }
    // Then the true heights of the others, so that the page's length and its scroll bar stay put.
    for (int index = 0; index < count() && !more; ++index) {
        Row& row = rows_.at(static_cast<std::size_t>(index));
        if (row.widget || row.measured)
            continue;
        if (timer.elapsed() >= workBudgetMs) {
            more = true;
            break;
        }
        row.height = source_.measure(index, width_);
        row.measured = true;
        changed = true;
    }
    if (changed)
        placeRows();
    if (more)
        work_.start(workIntervalMs);
}

QList<QWidget*> LazyRows::parts(int index, bool shownOnly) const {
    QWidget* widget = row(index);
    if (!widget)
        return {};
    QList<QWidget*> all{widget};
    all += widget->findChildren<QWidget*>();
    QList<QWidget*> found;
    for (QWidget* part : all) {
        if (!part->property(tabPartProperty).toBool()) {
            if ((part->focusPolicy() & Qt::TabFocus) != Qt::TabFocus)
                continue;
            part->setFocusPolicy(Qt::ClickFocus);
            part->setProperty(tabPartProperty, true);
        }
        if (shownOnly && (!part->isVisibleTo(const_cast<LazyRows*>(this)) || !part->isEnabled()))
            continue;
        found << part;
    }
    return found;
}

bool LazyRows::focusNextPrevChild(bool next) {
    const int index = rowOfFocus();
    if (index < 0)
        return QWidget::focusNextPrevChild(next);
    const Qt::FocusReason reason = next ? Qt::TabFocusReason : Qt::BacktabFocusReason;
    const QList<QWidget*> shown = parts(index, true);
    const qsizetype at = shown.indexOf(QApplication::focusWidget());
    if (const qsizetype to = at + (next ? 1 : -1); at >= 0 && to >= 0 && to < shown.size()) {
        shown.at(to)->setFocus(reason);
        ensureShown(shown.at(to));
        return true;
    }
    if (const int to = index + (next ? 1 : -1); to >= 0 && to < count())
        return focusRow(to, !next, reason);
    return leave(next);
}

bool LazyRows::leave(bool forward) {
    QWidget* const from = forward ? end_ : this;
    const Qt::FocusReason reason = forward ? Qt::TabFocusReason : Qt::BacktabFocusReason;
    for (QWidget* widget = from;;) {
        widget = forward ? widget->nextInFocusChain() : widget->previousInFocusChain();
        if (!widget || widget == from)
            return false;
        if (widget == this || isAncestorOf(widget) || widget->window() != window())
            continue;
        if (takesTab(widget) && widget->isVisibleTo(window())) {
            widget->setFocus(reason);
            return true;
        }
    }
}

void LazyRows::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // Tab from above comes in at the first row; Shift+Tab from within goes on past it.
    if (event->reason() == Qt::BacktabFocusReason || !focusRow(0, false, event->reason()))
        leave(event->reason() != Qt::BacktabFocusReason);
}

void LazyRows::keyPressEvent(QKeyEvent* event) {
    const int index = rowOfFocus();
    if (index < 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up: {
        const bool down = event->key() == Qt::Key_Down;
        const int to = index + (down ? 1 : -1);
        if (to >= 0 && to < count())
            focusRow(to, false, down ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        else if (!source_.beyond || !source_.beyond(down))
            event->ignore();
        return;
    }
    case Qt::Key_Home: focusRow(0, false, Qt::BacktabFocusReason); return;
    case Qt::Key_End: focusRow(count() - 1, false, Qt::TabFocusReason); return;
    default: QWidget::keyPressEvent(event);
    }
}

void LazyRows::ensureShown(QWidget* widget) {
    if (scroll_ && widget)
        scroll_->ensureWidgetVisible(widget, 0, 12);
}

bool LazyRows::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest) {
        // A row changed its height, or a part of it came or went.
        for (int index = 0; index < count(); ++index) {
            if (row(index))
                parts(index, false);
        }
        placeRows();
        fill();
        return true;
    }
    return QWidget::event(event);
}

bool LazyRows::eventFilter(QObject* watched, QEvent* event) {
    if (watched == end_ && event->type() == QEvent::FocusIn) {
        // Shift+Tab from below comes in at the last row's last part; Tab from within goes on past it.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::BacktabFocusReason || !focusRow(count() - 1, true, reason))
            leave(true);
        return false;
    }
    // The view moved or changed its size without a scroll: the page above the list changed.
    // Compared as they are: the scroll area may be on its way out, no longer a scroll area.
    if ((watched == viewport_ || watched == body_) &&
        (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        QMetaObject::invokeMethod(this, &LazyRows::fill, Qt::QueuedConnection);
    return false;
}

void LazyRows::resizeEvent(QResizeEvent* /*event*/) {
    placeRows();
    fill();
}

void LazyRows::showEvent(QShowEvent* /*event*/) {
    watchScrollArea();
    if (background_)
        work_.start(workDelayMs);
    fill();
}

void LazyRows::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QColor border = AppPalette::of(this).border;
    const QRect area = event->rect();
    for (int index = 1; index < count() && index < std::ssize(tops_); ++index) {
        const int y = tops_.at(static_cast<std::size_t>(index)) - 1;
        if (y < area.top())
            continue;
        if (y > area.bottom())
            break;
        painter.fillRect(QRect(0, y, width(), 1), border);
    }
}

} // namespace tovrin
