/*
 * Paints two small indicators: a bar filled in proportion to a value held in 0..1, and an arc that
 * rotates while it can be seen. The bar repaints only when its clamped value changes. For the
 * ring, show, hide and reduced-motion changes all lead to one function that starts or cancels the
 * timer, and each tick advances the angle that the paint code reads.
 */
#include "app/ui/progress_bar.h"

#include "app/ui/motion.h"
#include "app/ui/palette.h"

#include <QPainter>

#include <algorithm>

namespace tovrin {

ProgressBar::ProgressBar(double value, QWidget* parent)
    : QWidget(parent), value_(std::clamp(value, 0.0, 1.0)) {
    setFixedHeight(4);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ProgressBar::setValue(double value) {
    value = std::clamp(value, 0.0, 1.0);
    // Compared after clamping, so setting 1.2 on a full bar repaints nothing.
    if (value == value_)
        return;
    value_ = value;
    update();
}

void ProgressBar::paintEvent(QPaintEvent* /*event*/) {
    const AppPalette palette = AppPalette::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.fill);
    painter.drawRoundedRect(QRectF(rect()), 2, 2);
    if (value_ > 0) {
        painter.setBrush(palette.accent);
        painter.drawRoundedRect(QRectF(0, 0, width() * value_, height()), 2, 2);
    }
}

BusyRing::BusyRing(int diameter, QColor colour, QWidget* parent) : QWidget(parent), colour_(colour) {
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The motion setting can change while the ring is on screen, with no show event to restart or
    // stop it.
    reducedMotionChanges().addListener(this, [this] { updateTicker(); });
}

void BusyRing::setColour(const QColor& colour) {
    colour_ = colour;
    update();
}

void BusyRing::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour_, 2, Qt::SolidLine, Qt::RoundCap));
    // A quarter of the ring stays open; it turns unless motion is reduced.
    painter.drawArc(QRectF(rect()).adjusted(1, 1, -1, -1), -angle_ * 16, 270 * 16);
}

void BusyRing::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    shown_ = true;
    updateTicker();
}

void BusyRing::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    shown_ = false;
    updateTicker();
}

void BusyRing::updateTicker() {
    const bool run = shown_ && isVisible() && !reducedMotion();
    if (run && !ticker_) {
        ticker_ = animationClock().every(frameInterval, [this] {
            // Sixty ticks make a full turn; 354 wraps to 0.
            angle_ = (angle_ + 6) % 360;
            update();
        });
    } else if (!run && ticker_) {
        ticker_.cancel();
    }
}

} // namespace tovrin
