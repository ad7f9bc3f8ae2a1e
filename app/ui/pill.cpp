/*
 * Paints a rounded rectangle whose corner radius is half its height.
 */
#include "app/ui/pill.h"

#include <QPainter>

namespace tovrin {

void drawPill(QPainter& painter, const QRectF& rect, const QColor& fill,
              const std::optional<QColor>& outline) {
    QRectF box = rect;
    if (outline) {
        // The pen straddles the path, so this half-pixel inset keeps the whole stroke within
        // `rect`.
        box.adjust(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(*outline, 1));
    } else {
        painter.setPen(Qt::NoPen);
    }
    painter.setBrush(fill);
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
}

} // namespace tovrin
