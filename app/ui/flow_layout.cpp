/*
 * Breaks a list of items into rows, with `arrange` as the one routine that both measures and
 * places them. `heightForWidth` runs it without moving anything and remembers the last answer;
 * `setGeometry` runs it again to place the items. Sharing the routine keeps the promised height in
 * step with the rows drawn.
 */
#include "app/ui/flow_layout.h"

#include <QWidget>

#include <algorithm>

namespace tovrin {

FlowLayout::FlowLayout(QWidget* parent, int spacing) : QLayout(parent), spacing_(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
    // Taking an item hands over its ownership, so each one is deleted here.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item) {
    items_.append(item);
    invalidate();
}

QLayoutItem* FlowLayout::itemAt(int index) const {
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= items_.size())
        return nullptr;
    QLayoutItem* item = items_.takeAt(index);
    invalidate();
    return item;
}

void FlowLayout::invalidate() {
    // Width -1 marks the cache as empty; otherwise an old height would outlive a change to the
    // items.
    cached_ = {-1, 0};
    QLayout::invalidate();
}

int FlowLayout::heightForWidth(int width) const {
    // Layouts ask for the same width several times in one pass; a long list of chips makes that count.
    if (cached_.first != width)
        cached_ = {width, arrange(QRect(0, 0, width, 0), false)};
    return cached_.second;
}

QSize FlowLayout::minimumSize() const {
    QSize least;
    for (const QLayoutItem* item : items_) {
        if (!item->isEmpty())
            least = least.expandedTo(item->minimumSize());
    }
    const QMargins margins = contentsMargins();
    return least + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize FlowLayout::sizeHint() const {
    // As one row; the height for a narrower width comes from `heightForWidth`.
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : items_) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        width += (width > 0 ? spacing_ : 0) + hint.width();
        height = std::max(height, hint.height());
    }
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool place) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    bool any = false;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty())
            continue;
        QSize size = item->sizeHint();
        // An item wider than a row gets the row, and cuts its own content.
        size.setWidth(std::max(std::min(size.width(), area.width()), item->minimumSize().width()));
        // `right()` is the last pixel inside, hence the + 1. With a width of 200, spacing 8 and
        // items of 96, the second ends at 104 + 96 = 200 and fits; the third would start at 208
        // and wraps. The first test stops an oversized item from leaving an empty row above it.
        if (x > area.x() && x + size.width() > area.right() + 1) {
            x = area.x();
            y += rowHeight + spacing_;
            rowHeight = 0;
        }
        if (place)
            item->setGeometry(QRect(QPoint(x, y), size));
        x += size.width() + spacing_;
        rowHeight = std::max(rowHeight, size.height());
        any = true;
    }
    const QMargins margins = contentsMargins();
    // `y` already includes the top margin; taking off `rect.y()` makes the height independent of
    // position.
    return any ? y + rowHeight - rect.y() + margins.bottom() : margins.top() + margins.bottom();
}

} // namespace tovrin
