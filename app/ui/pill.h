// The full pill that switches and segmented choices are drawn on.
#pragma once

#include <QColor>
#include <QRectF>

#include <optional>

class QPainter;

namespace tovrin {

/// Fills a rectangle rounded to a pill, with a 1 px outline drawn inside its edge when one is given.
void drawPill(QPainter& painter, const QRectF& rect, const QColor& fill,
              const std::optional<QColor>& outline);

} // namespace tovrin
