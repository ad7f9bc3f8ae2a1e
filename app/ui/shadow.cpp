/*
 * Makes a shadow in three steps: the pill is drawn as coverage in device pixels, blurred as
 * floats, and turned into premultiplied pixels of the shadow's colour. Sizes come in as logical
 * pixels and are scaled by the device pixel ratio, the blur included. The passes run along rows
 * and columns in turn over one shared buffer.
 */
#include "app/ui/shadow.h"

#include <QPainter>

#include <cmath>
#include <vector>

namespace tovrin {
namespace {

// One pass of a box blur over the alpha channel, along rows or columns.
void boxBlur(std::vector<float>& alpha, int width, int height, int radius, bool rows) {
    if (radius < 1)
        return;
    const int lines = rows ? height : width;
    const int length = rows ? width : height;
    // Results go to a side buffer, since the running sum still has to subtract the old values
    // behind it.
    std::vector<float> line(static_cast<std::size_t>(length));
    const auto at = [&](int across, int along) -> float& {
        return alpha[static_cast<std::size_t>(rows ? across * width + along : along * width + across)];
    };
    const float scale = 1.0f / static_cast<float>(2 * radius + 1);
    for (int across = 0; across < lines; ++across) {
        float sum = 0;
        for (int i = -radius; i <= radius; ++i)
            sum += (i >= 0 && i < length) ? at(across, i) : 0;
        for (int along = 0; along < length; ++along) {
            line[static_cast<std::size_t>(along)] = sum * scale;
            const int leaving = along - radius;
            const int entering = along + radius + 1;
            sum += (entering < length ? at(across, entering) : 0) - (leaving >= 0 ? at(across, leaving) : 0);
        }
        for (int along = 0; along < length; ++along)
            at(across, along) = line[static_cast<std::size_t>(along)];
    }
}

} // namespace

// In logical pixels, rounded up: a blur of 10 gives 13.
int shadowExtent(double blur) {
    return static_cast<int>(std::ceil(blur * 1.25));
}

QImage pillShadow(QSizeF pill, double blur, const QColor& colour, double devicePixelRatio) {
    const int extent = shadowExtent(blur);
    const QSize size = ((pill + QSizeF(2 * extent, 2 * extent)) * devicePixelRatio).toSize();
    QImage shape(size, QImage::Format_Alpha8);
    shape.fill(0);
    {
        // The painter has to end before the pixels are read, hence the inner block.
        QPainter painter(&shape);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(devicePixelRatio, devicePixelRatio);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawRoundedRect(QRectF(QPointF(extent, extent), pill), pill.height() / 2, pill.height() / 2);
    }
    const int width = size.width();
    const int height = size.height();
    std::vector<float> alpha(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        const uchar* row = shape.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            const int at = y * width + x;
            alpha[static_cast<std::size_t>(at)] = static_cast<float>(row[x]) / 255.0F;
        }
    }
    // Three box blurs come close to a Gaussian; a blur radius r is a sigma of about 0.58 r.
    const double sigma = (blur * 0.57735 + 0.5) * devicePixelRatio;
    // Three boxes of width w have a variance of (w * w - 1) / 4, so w is sqrt(4 * sigma * sigma +
    // 1), and half of it is taken as the radius. A blur of 10 at ratio 2 gives a sigma of about
    // 12.5 and a radius of 13.
    const int radius = std::max(1, static_cast<int>(std::lround(std::sqrt(4 * sigma * sigma + 1) / 2)));
    for (int pass = 0; pass < 3; ++pass) {
        boxBlur(alpha, width, height, radius, true);
        boxBlur(alpha, width, height, radius, false);
    }
    QImage result(size, QImage::Format_ARGB32_Premultiplied);
    const double base = colour.alphaF();
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int at = y * width + x;
            const int a = static_cast<int>(std::lround(alpha[static_cast<std::size_t>(at)] * base * 255));
            row[x] = qPremultiply(qRgba(colour.red(), colour.green(), colour.blue(), std::clamp(a, 0, 255)));
        }
    }
    result.setDevicePixelRatio(devicePixelRatio);
    return result;
}

} // namespace tovrin
