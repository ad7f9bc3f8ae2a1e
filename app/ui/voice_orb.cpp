#include "app/ui/voice_orb.h"

#include <QPainter>

#include <algorithm>

namespace tovrin {

VoiceOrb::VoiceOrb(int size, OrbState state, ColourRole colour, const ValueNotifier<double>* level,
                   std::optional<Overlay> overlay, QWidget* parent)
    : QWidget(parent), size_(size), state_(state), role_(colour), overlay_(overlay), motion_(state) {
    const int outset = overlay ? orbOverlayOutset(size) : 0;
    setFixedSize(size + 2 * outset, size + 2 * outset);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setLevel(level);
    reducedMotionChanges().addListener(this, [this] {
        updateTicker();
        update();
    });
}

void VoiceOrb::setState(OrbState state) {
    if (state == state_)
        return;
    state_ = state;
    // The weights glide from the old phase to the new one.
    motion_.setState(state);
    updateTicker();
    update();
}

void VoiceOrb::setColour(ColourRole colour) {
    role_ = colour;
    colour_ = QColor();
    update();
}

void VoiceOrb::setColour(const QColor& colour) {
    colour_ = colour;
    update();
}

void VoiceOrb::setLevel(const ValueNotifier<double>* level) {
    if (level == level_ && levelConnection_)
        return;
    disconnect(levelConnection_);
    level_ = level;
    if (level)
        levelConnection_ = level->addListener(this, [this] { onLevel(); });
    onLevel();
}

void VoiceOrb::onLevel() {
    motion_.setLevel(cleanLevel(level_ ? level_->value() : 0));
}

bool VoiceOrb::shouldAnimate() const {
    return !reducedMotion();
}

void VoiceOrb::updateTicker() {
    const bool run = shouldAnimate() && shown_ && isVisible();
    if (run && !ticker_) {
        previousElapsed_ = {};
        tickerStart_ = animationClock().monotonic();
        ticker_ = animationClock().every(frameInterval,
                                         [this] { tick(animationClock().monotonic() - tickerStart_); });
    } else if (!run && ticker_) {
        ticker_.cancel();
    }
}

void VoiceOrb::tick(Duration elapsed) {
    // A stalled frame advances the motion by at most 1/15 s: the orb slows down instead of jumping.
    const double dt =
        std::clamp(std::chrono::duration<double>(elapsed - previousElapsed_).count(), 0.0, 1.0 / 15);
    previousElapsed_ = elapsed;
    motion_.step(dt);
    update();
}

QColor VoiceOrb::colour() const {
    return colour_.isValid() ? colour_ : AppPalette::of(this)[role_];
}

QSize VoiceOrb::sizeHint() const {
    return size();
}

void VoiceOrb::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const double outset = (width() - size_) / 2.0;
    const QRectF box(outset, outset, size_, size_);
    if (overlay_ && state_ != OrbState::listening) {
        const AppPalette palette = AppPalette::of(this);
        paintOrbOverlay(painter, box, palette[overlay_->ring], palette[overlay_->glow]);
    }
    if (shouldAnimate()) {
        wave_.update(motion_);
        paintOrbRings(painter, box, wave_, colour(), orbParamsForSize(size_), geometry_);
    } else {
        paintOrbGlyph(painter, box, colour(), orbGlyph, geometry_);
    }
}

void VoiceOrb::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    shown_ = true;
    updateTicker();
}

void VoiceOrb::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    shown_ = false;
    updateTicker();
}

} // namespace tovrin
