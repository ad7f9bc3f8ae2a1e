#include "host/indicator_panel.h"

#include "host/images.h"

#include <QBitmap>
#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

#include <algorithm>

namespace tovrin::host {
namespace {

constexpr int panelHeight = 40;
constexpr int narrowest = 108;
constexpr int widest = 320;
constexpr int padding = 14;
constexpr int markSize = 22;
constexpr int screenMargin = 16;
constexpr int aboveBottom = 56;

void drawPill(QPainter& painter, const QRect& frame, const QColor& color) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(frame, panelHeight / 2.0, panelHeight / 2.0);
}

QBitmap pillMask(const QRect& frame) {
    QBitmap mask(frame.size());
    mask.clear();
    QPainter painter(&mask);
    drawPill(painter, frame, Qt::color1);
    painter.end();
    return mask;
}

} // namespace

IndicatorLayout layOutIndicator(const QRect& visibleFrame, QSize text) {
    const int gap = text.width() > 0 ? 8 : 0;
    const int content = markSize + gap + text.width();
    const int width = std::min(
        {std::max(content + 2 * padding, narrowest), visibleFrame.width() - 2 * screenMargin, widest});
    const int markX = std::max((width - content) / 2, padding);
    const int captionX = markX + markSize + gap;
    return {
        .panel = {visibleFrame.x() + (visibleFrame.width() - width) / 2,
                  visibleFrame.y() + visibleFrame.height() - aboveBottom - panelHeight, width, panelHeight},
        .mark = {markX, (panelHeight - markSize) / 2, markSize, markSize},
        .caption = {captionX, (panelHeight - text.height()) / 2, width - padding - captionX, text.height()},
    };
}

// Bypassing the window manager puts it above full-screen windows, on every desktop and in no window list.
IndicatorPanel::IndicatorPanel()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus |
                           Qt::WindowTransparentForInput) {
    setWindowTitle("brisko.indicator");
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);

    QFont captionFont = font();
    captionFont.setPixelSize(13);
    captionFont.setWeight(QFont::Medium);
    setFont(captionFont);
}

void IndicatorPanel::present(const QString& caption, const QRect& visibleFrame) {
    caption_ = caption;
    setAccessibleName(caption);
    const QFontMetricsF metrics(font());
    layout_ =
        layOutIndicator(visibleFrame, {qCeil(metrics.horizontalAdvance(caption)), qCeil(metrics.height())});
    setGeometry(layout_.panel);
    // Without a compositor the corners would be black.
    setMask(pillMask(rect()));
    update();
    show();
    raise();
}

void IndicatorPanel::dismiss() {
    hide();
    caption_.clear();
}

void IndicatorPanel::setMarkOpacity(qreal opacity) {
    markOpacity_ = opacity;
    update(layout_.mark);
}

void IndicatorPanel::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    drawPill(painter, rect(), QColor::fromRgbF(0.105F, 0.105F, 0.12F, 0.94F));

    painter.setPen(Qt::white);
    painter.drawText(layout_.caption, Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                     QFontMetricsF(font()).elidedText(caption_, Qt::ElideRight, layout_.caption.width()));

    if (const int pixels = qRound(markSize * devicePixelRatio()); mark_.width() != pixels)
        mark_ = templateImage("StatusIdle", pixels, accentColor);
    painter.setOpacity(markOpacity_);
    painter.drawImage(layout_.mark, mark_);
}

} // namespace tovrin::host
