/*
 * Paints a keyboard whose highlighted key follows a looping time or the real key's state. Each
 * source of change (key, level, hotkey, motion setting, timer) only asks for a repaint, and
 * currentFrame works out the picture from the present values at that moment. The timer runs only
 * while the widget is on screen and motion is allowed.
 */
#include "app/onboarding/key_locator.h"

#include "app/l10n/localizations.h"
#include "app/ui/text_style.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tovrin {

KeyLocator::KeyLocator(HotkeyChoice hotkey, const ValueNotifier<bool>& hotkeyDown,
                       const ValueNotifier<double>* level, int height, QWidget* parent)
    : QWidget(parent), hotkey_(std::move(hotkey)), hotkeyDown_(&hotkeyDown), level_(level) {
    setObjectName("keyLocator");
    setFixedHeight(height);
    setMaximumWidth(maxWidth);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    hotkeyDown.addListener(this, [this] { update(); });
    if (level)
        level->addListener(this, [this] { update(); });
    reducedMotionChanges().addListener(this, [this] {
        // The frame depends on the motion setting too, and a stopped pulse repaints nothing, so an
        // update has to follow.
        updatePulse();
        update();
    });
    updateCaption();
}

void KeyLocator::setHotkey(const HotkeyChoice& hotkey) {
    if (hotkey == hotkey_)
        return;
    hotkey_ = hotkey;
    updateCaption();
    update();
}

// While the pulse runs, its next tick computes the time from pulseStart_ and replaces this one.
void KeyLocator::setLoopTime(double seconds) {
    loopTime_ = std::fmod(seconds, keyPressLoopSeconds);
    update();
}

KeyPressFrame KeyLocator::currentFrame() const {
    // The pointers clear themselves when a notifier is destroyed: the level is then none, and the
    // key counts as not held.
    const std::optional<double> level = level_ ? std::optional(level_->value()) : std::nullopt;
    return keyLocatorFrame(loopTime_, reducedMotion(), hotkeyDown_ && hotkeyDown_->value(), level);
}

QSize KeyLocator::sizeHint() const {
    return {maxWidth, height()};
}

void KeyLocator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 20, 20);
    painter.setClipPath(clip);
    const AppPalette palette = AppPalette::of(this);
    const KeyboardIllustrationPainter picture(hotkey_.keyCode, currentFrame(), palette,
                                              captionStyle(palette).font(font()));
    picture.paint(painter, size());
}

void KeyLocator::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    shown_ = true;
    updatePulse();
}

void KeyLocator::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    shown_ = false;
    updatePulse();
}

void KeyLocator::updatePulse() {
    const bool wanted = shown_ && isVisible() && !reducedMotion();
    // Already in the wanted state, so a second show event doesn't restart the loop.
    if (wanted == static_cast<bool>(pulse_))
        return;
    if (!wanted) {
        pulse_.cancel();
        return;
    }
    Clock& clock = animationClock();
    // Set back by the time already played, so the loop resumes where it stopped: with loopTime_ at
    // 1.5, the start lies 1.5 s ago and the first tick continues from there.
    pulseStart_ =
        clock.monotonic() - std::chrono::duration_cast<Duration>(std::chrono::duration<double>(loopTime_));
    pulse_ = clock.every(frameInterval, [this, &clock] {
        const double elapsed = std::chrono::duration<double>(clock.monotonic() - pulseStart_).count();
        loopTime_ = std::fmod(elapsed, keyPressLoopSeconds);
        update();
    });
}

void KeyLocator::updateCaption() {
    setAccessibleName(keyLocatorCaption(hotkey_, localizationsOf(this)));
}

} // namespace tovrin
