/*
 * Paints an antialiased circle and looks its colour up by role at each paint, so the dot keeps no
 * colour value that a palette change could outdate.
 */
#include "app/ui/status_dot.h"

#include <QPainter>

namespace tovrin {

StatusDot::StatusDot(ColourRole colour, int diameter, QWidget* parent) : QWidget(parent), colour_(colour) {
    setFixedSize(diameter, diameter);
}

void StatusDot::setColour(ColourRole colour) {
    colour_ = colour;
    update();
}

void StatusDot::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppPalette::of(this)[colour_]);
    painter.drawEllipse(rect());
}

} // namespace tovrin
