// Soft shadows, blurred once per size and kept.
#pragma once

#include <QColor>
#include <QImage>
#include <QSizeF>

namespace tovrin {

/// A pill of this size, blurred with the radius, in the colour; the image is larger than the pill by
/// `shadowExtent(blur)` on each side.
QImage pillShadow(QSizeF pill, double blur, const QColor& colour, double devicePixelRatio);
int shadowExtent(double blur);

} // namespace tovrin
