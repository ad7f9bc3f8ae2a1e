/*
 * Turns text into a QR image and shows it in a widget that can fade it. The encoder's modules
 * become a small matrix image, which is scaled up inside the quiet zone. The widget renders when
 * it is built and when its text or faded state changes, keeps the result in `image_`, and paints
 * that image clipped to rounded corners. Text that fits no version leaves a null image, and then
 * only the white ground is painted.
 */
#include "app/ui/qr_code.h"

#include <QPainter>
#include <QPainterPath>

#include <qrcodegen.hpp>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace tovrin {
namespace {

/// A separable Gaussian over a grey image.
QImage blurred(const QImage& source, double sigma) {
    const QImage grey = source.convertToFormat(QImage::Format_Grayscale8);
    // Three sigmas on each side hold nearly all the weight: a sigma of 3.5 gives a radius of 11
    // and so 23 weights.
    const int radius = static_cast<int>(std::ceil(3 * sigma));
    std::vector<double> kernel(static_cast<std::size_t>(2 * radius + 1));
    double sum = 0;
    for (int i = -radius; i <= radius; ++i) {
        const int index = i + radius;
        sum += kernel[static_cast<std::size_t>(index)] = std::exp(-(i * i) / (2 * sigma * sigma));
    }
    // The weights must add up to 1, or a plain white area would not stay at 255.
    for (double& weight : kernel)
        weight /= sum;
    const int width = grey.width();
    const int height = grey.height();
    const auto pass = [&](const QImage& from, bool horizontal) {
        QImage to(from.size(), QImage::Format_Grayscale8);
        for (int y = 0; y < height; ++y) {
            uchar* out = to.scanLine(y);
            for (int x = 0; x < width; ++x) {
                double value = 0;
                for (int i = -radius; i <= radius; ++i) {
                    // The border is white, as the quiet zone around the code is.
                    const int sx = horizontal ? x + i : x;
                    const int sy = horizontal ? y : y + i;
                    const bool inside = sx >= 0 && sx < width && sy >= 0 && sy < height;
                    const int index = i + radius;
                    value +=
                        kernel[static_cast<std::size_t>(index)] * (inside ? from.constScanLine(sy)[sx] : 255);
                }
                out[x] = static_cast<uchar>(std::lround(value));
            }
        }
        return to;
    };
    // Rows first, then columns. Two one-way passes give the two-way Gaussian, up to rounding, for
    // 2 * 23 samples a pixel instead of 23 * 23 at a radius of 11.
    return pass(pass(grey, true), false);
}

} // namespace

QImage renderQrCode(const QString& text, int size, int quietZone) {
    using qrcodegen::QrCode;
    std::optional<QrCode> code;
    try {
        // Level L as asked, not raised to a stronger level that would fit the same version.
        const QByteArray bytes = text.toUtf8();
        // The -1 lets the encoder choose the mask pattern itself. It throws when even the largest
        // version is too small, which the handler below turns into a null image.
        code.emplace(QrCode::encodeSegments(qrcodegen::QrSegment::makeSegments(bytes.constData()),
                                            QrCode::Ecc::LOW, QrCode::MIN_VERSION, QrCode::MAX_VERSION, -1,
                                            false));
    } catch (const std::length_error&) {
        return {};
    }
    const int modules = code->getSize();
    // One pixel per module; the painter does all the scaling.
    QImage matrix(modules, modules, QImage::Format_Grayscale8);
    for (int y = 0; y < modules; ++y) {
        uchar* line = matrix.scanLine(y);
        for (int x = 0; x < modules; ++x)
            line[x] = code->getModule(x, y) ? 0 : 255;
    }
    QImage image(size, size, QImage::Format_Grayscale8);
    image.fill(255);
    QPainter painter(&image);
    // Square modules: no smoothing when they are scaled up.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // A size of 200 with a quiet zone of 20 leaves a 160 px square for the modules.
    painter.drawImage(QRect(quietZone, quietZone, size - 2 * quietZone, size - 2 * quietZone), matrix);
    return image;
}

QrCodeView::QrCodeView(QString text, int size, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), size_(size) {
    setFixedSize(size, size);
    render();
}

void QrCodeView::setText(const QString& text) {
    if (text == text_)
        return;
    text_ = text;
    render();
}

void QrCodeView::setFaded(bool faded) {
    if (faded == faded_)
        return;
    faded_ = faded;
    render();
}

void QrCodeView::render() {
    image_ = renderQrCode(text_, size_, quietZone);
    if (faded_ && !image_.isNull()) {
        // Blurred at a quarter of the size, which looks the same and costs a sixteenth.
        constexpr int scale = 4;
        const QImage small =
            image_.scaled(size_ / scale, size_ / scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // The sigma shrinks with the image: 14 / 4 = 3.5 on the small copy spreads as far as 14
        // does at full size.
        image_ = blurred(small, 14.0 / scale)
                     .scaled(size_, size_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    update();
}

void QrCodeView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.setClipPath(clip);
    // The opacity covers the white ground as well as the code, so what lies behind the widget
    // shows through both.
    if (faded_)
        painter.setOpacity(0.5);
    painter.fillRect(rect(), Qt::white);
    if (!image_.isNull())
        painter.drawImage(rect(), image_);
}

} // namespace tovrin
