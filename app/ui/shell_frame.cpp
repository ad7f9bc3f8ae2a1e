/*
 * Paints plain surfaces from the palette looked up at each paint, and a ring that turns by the
 * animation clock. The ring's show, hide and reduced-motion events all meet in updateTicker, which
 * starts or cancels its frame timer. A frame only asks for a repaint; the angle is worked out in
 * paintEvent from the time since the start, so late frames do not slow the turn.
 */
#include "app/ui/shell_frame.h"

#include "app/ui/motion.h"

#include <QBoxLayout>
#include <QPainter>

#include <cmath>

namespace tovrin {

ShellFrame::ShellFrame(QWidget* child, QWidget* parent) : QWidget(parent), child_(child) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(child);
}

void ShellFrame::paintEvent(QPaintEvent* /*event*/) {
    QPainter(this).fillRect(rect(), AppPalette::of(this).background);
}

VerticalDivider::VerticalDivider(QWidget* parent) : QWidget(parent) {
    setFixedWidth(1);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

void VerticalDivider::paintEvent(QPaintEvent* /*event*/) {
    QPainter(this).fillRect(rect(), AppPalette::of(this).border);
}

namespace {
/// One turn of the arc.
constexpr double turnSeconds = 1.0;
} // namespace

ProgressRing::ProgressRing(int size, double stroke, QWidget* parent) : QWidget(parent), stroke_(stroke) {
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QStringLiteral("…"));
    reducedMotionChanges().addListener(this, [this] {
        updateTicker();
        // This repaint puts the arc back to its rest position, as no more frames come once the
        // ticker is cancelled.
        update();
    });
}

void ProgressRing::updateTicker() {
    const bool run = shown_ && isVisible() && !reducedMotion();
    // A ticker that already runs is left alone, so a repeated call does not send the arc back to
    // the top.
    if (run && !ticker_) {
        start_ = animationClock().monotonic();
        ticker_ = animationClock().every(frameInterval, [this] { update(); });
    } else if (!run && ticker_) {
        ticker_.cancel();
    }
}

void ProgressRing::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    shown_ = true;
    updateTicker();
}

void ProgressRing::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    shown_ = false;
    updateTicker();
}

void ProgressRing::paintEvent(QPaintEvent* /*event*/) {
    const AppPalette palette = AppPalette::of(this);
    const double seconds =
        ticker_ ? std::chrono::duration<double>(animationClock().monotonic() - start_).count() : 0;
    // After 0.25 s the turn is 0.25 and the arc starts at (90 - 90) * 16 = 0, three o'clock;
    // without a ticker it starts at the top.
    const double turn = std::fmod(seconds / turnSeconds, 1.0);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(stroke_ / 2, stroke_ / 2, -stroke_ / 2, -stroke_ / 2);
    painter.setPen(QPen(palette.fill, stroke_));
    painter.drawEllipse(box);
    QPen arc(palette.accent, stroke_);
    arc.setCapStyle(Qt::RoundCap);
    painter.setPen(arc);
    // Qt counts angles in sixteenths of a degree, anticlockwise.
    painter.drawArc(box, static_cast<int>(std::lround((90 - turn * 360) * 16)), -100 * 16);
}

} // namespace tovrin
