#include "app/ui/field_frame.h"

#include "app/ui/palette.h"

#include <QBoxLayout>
#include <QPainter>

namespace tovrin {

FieldFrame::FieldFrame(QWidget* field, QWidget* parent) : QWidget(parent), field_(field) {
    setFixedHeight(32);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    // A field takes the frame's width, its text starting at the left.
    row->addWidget(field, 1, Qt::AlignVCenter);
    setFocusProxy(field);
    setCursor(Qt::IBeamCursor);
}

void FieldFrame::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppPalette::of(this).fill);
    painter.drawRoundedRect(rect(), 12, 12);
}

} // namespace tovrin
