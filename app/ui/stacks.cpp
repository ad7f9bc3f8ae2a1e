#include "app/ui/stacks.h"

#include <QBoxLayout>

namespace tovrin {

QWidget* Row(const QList<QWidget*>& items, int spacing) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* item : items)
        layout->addWidget(item, 0, Qt::AlignVCenter);
    row->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return row;
}

QWidget* Column(const QList<QWidget*>& items, int spacing) {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    // Items of a fixed size keep it and stand at the left; the others take the width.
    for (QWidget* item : items)
        layout->addWidget(item);
    return column;
}

QWidget* LeftAligned(QWidget* child) {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(child);
    row->addStretch(1);
    return box;
}

} // namespace tovrin
