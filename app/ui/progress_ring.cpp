/*
 * Draws a three-quarter arc and rotates it while the widget is shown. Showing starts a timer on
 * the animation clock, and hiding cancels it. The colour is a palette role looked up at each
 * paint, unless a fixed colour overrides it.
 */
#include "app/ui/progress_ring.h"

#include "app/ui/motion.h"

#include <QPainter>

#include <cmath>

namespace tovrin {
namespace {

/// One turn a second.
constexpr double degreesPerSecond = 360;

} // namespace

ProgressRing::ProgressRing(int diameter, double stroke, ColourRole colour, QWidget* parent)
    : QWidget(parent), diameter_(diameter), stroke_(stroke), role_(colour) {
    setFixedSize(diameter, diameter);
}

void ProgressRing::setColour(ColourRole colour) {
    role_ = colour;
    // A fixed colour left here would win over the new role when painting.
    colour_.reset();
    update();
}

void ProgressRing::setColour(const QColor& colour) {
    colour_ = colour;
    update();
}

void ProgressRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = colour_.value_or(AppPalette::of(this)[role_]);
    QPen pen(colour, stroke_);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // Half the stroke lies outside the path, so without this inset the widget's edge would cut it.
    const double inset = stroke_ / 2;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // A quarter-circle gap that turns; still under reduced motion.
    painter.drawArc(box, static_cast<int>(-angle_ * 16), 270 * 16);
}

void ProgressRing::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (reducedMotion() || ticker_)
        return;
    Clock& clock = animationClock();
    const Duration start = clock.monotonic();
    ticker_ = clock.every(frameInterval, [this, &clock, start] {
        // Taken from elapsed time, so late ticks don't slow the turn: 1.25 s gives 450, which
        // wraps to 90 degrees.
        angle_ = std::fmod(
            std::chrono::duration<double>(clock.monotonic() - start).count() * degreesPerSecond, 360.0);
        update();
    });
}

void ProgressRing::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    ticker_.cancel();
}

} // namespace tovrin
