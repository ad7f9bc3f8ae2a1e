/*
 * Draws a name on a rounded key and sizes the widget to fit it. Measuring and painting both use
 * the label style at weight 600, and the size is fixed to the hint, so a change of name has to
 * refresh both the geometry and the picture.
 */
#include "app/ui/key_cap.h"

#include "app/ui/text_style.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tovrin {

KeyCap::KeyCap(const QString& name, QWidget* parent) : QWidget(parent), name_(name) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(name);
}

void KeyCap::setName(const QString& name) {
    name_ = name;
    setAccessibleName(name);
    updateGeometry();
    update();
}

QSize KeyCap::sizeHint() const {
    const QFontMetricsF metrics(labelStyle(lightPalette).withWeight(600).font(font()));
    // The 16 px are the 8 px that `paintEvent` keeps free on each side. An advance of 30.2 gives
    // 31 + 16 = 47; one of 5 gives 21, raised to 28.
    return {std::max(28, static_cast<int>(std::ceil(metrics.horizontalAdvance(name_))) + 16), 28};
}

void KeyCap::paintEvent(QPaintEvent* /*event*/) {
    const AppPalette palette = AppPalette::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The border is 1 px at the top and sides and 2 px at the bottom, like the edge of a key.
    QPainterPath outer;
    outer.addRoundedRect(QRectF(rect()), 6, 6);
    QPainterPath inner;
    inner.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -2), 5, 5);
    painter.fillPath(outer.subtracted(inner), palette.border);
    painter.fillPath(inner, palette.raised);
    const QFont font = labelStyle(palette).withWeight(600).font(this->font());
    painter.setFont(font);
    painter.setPen(palette.text);
    painter.drawText(QRectF(rect()).adjusted(8, 1, -8, -2), Qt::AlignCenter, name_);
}

} // namespace tovrin
