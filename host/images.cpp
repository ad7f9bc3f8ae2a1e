#include "host/images.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QSvgRenderer>

#include <algorithm>
#include <functional>
#include <initializer_list>

namespace tovrin::host {
namespace {

struct StatusLook {
    const char* state = nullptr;
    const char* asset = nullptr;
    bool accented = false;
    qreal opacity = 1;
};

constexpr StatusLook statusLooks[] = {
    {"idle", "StatusIdle"},
    {"recording", "StatusRecording", true},
    {"processing", "StatusProcessing", true},
    {"ringing", "StatusRinging"},
    {"warning", "StatusWarning"},
    {"off", "StatusIdle", false, 0.45},
};

constexpr std::pair<const char*, QRgb> dotColors[] = {
    {"working", 0x007aff},
    {"done", 0x28cd41},
    {"needsInput", 0xff9500},
    {"failed", 0xff3b30},
};

QImage paintImage(int pixels, const std::function<void(QPainter&)>& paint) {
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
    painter.end();
    return image;
}

QImage assetImage(const QString& asset, int pixels) {
    return paintImage(pixels,
                      [&](QPainter& painter) { QSvgRenderer(":/host/" + asset + ".svg").render(&painter); });
}

QIcon iconInSizes(std::initializer_list<int> sizes, const std::function<QImage(int)>& imageOfSize) {
    QIcon icon;
    for (const int pixels : sizes)
        icon.addPixmap(QPixmap::fromImage(imageOfSize(pixels)));
    return icon;
}

/// A light shape with a dark rim: the one shows on a dark panel, the other on a light one.
QImage statusImage(const StatusLook& look, int pixels) {
    const QImage rim = templateImage(look.asset, pixels, QColor(27, 27, 31));
    const QImage shape = templateImage(look.asset, pixels, look.accented ? accentColor : Qt::white);
    const int rimWidth = std::max(1, pixels / 22);
    return paintImage(pixels, [&](QPainter& painter) {
        for (int x = -rimWidth; x <= rimWidth; ++x) {
            for (int y = -rimWidth; y <= rimWidth; ++y)
                painter.drawImage(x, y, rim);
        }
        painter.drawImage(0, 0, shape);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.fillRect(shape.rect(), QColor(0, 0, 0, qRound(255 * look.opacity)));
    });
}

QColor dotColor(const QString& status) {
    for (const auto& [word, color] : dotColors) {
        if (status == word)
            return color;
    }
    return QGuiApplication::palette().color(QPalette::Disabled, QPalette::Text);
}

} // namespace

QImage templateImage(const QString& asset, int pixels, const QColor& color) {
    QImage image = assetImage(asset, pixels);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    painter.end();
    return image;
}

QIcon statusIcon(const QString& state) {
    const auto* found = std::ranges::find(statusLooks, state, &StatusLook::state);
    const StatusLook& look = found != std::end(statusLooks) ? *found : statusLooks[0];
    return iconInSizes({16, 22, 24, 48}, [&](int pixels) { return statusImage(look, pixels); });
}

QIcon statusDotImage(const QString& status) {
    return iconInSizes({10, 20}, [&](int pixels) {
        return paintImage(pixels, [&](QPainter& painter) {
            painter.setWindow(0, 0, 10, 10);
            painter.setPen(Qt::NoPen);
            painter.setBrush(dotColor(status));
            painter.drawEllipse(QRectF(1.5, 1.5, 7, 7));
        });
    });
}

QIcon applicationIcon() {
    return iconInSizes({16, 32, 48, 128}, [](int pixels) { return assetImage("Application", pixels); });
}

} // namespace tovrin::host
