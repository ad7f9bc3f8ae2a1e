// Shows where the hold key is: a drawn keyboard that presses the key in a loop, or follows the real key
// while it is held. Its caption goes to assistive technologies only.
#pragma once

#include "app/onboarding/keyboard_illustration.h"
#include "app/ui/motion.h"
#include "toolkit/notifier.h"

#include <QPointer>
#include <QWidget>

namespace tovrin {

class KeyLocator : public QWidget {
    Q_OBJECT

public:
    static constexpr int maxWidth = 560;

    /// `level` may be null.
    KeyLocator(HotkeyChoice hotkey, const ValueNotifier<bool>& hotkeyDown, const ValueNotifier<double>* level,
               int height, QWidget* parent = nullptr);

    void setHotkey(const HotkeyChoice& hotkey);
    HotkeyChoice hotkey() const { return hotkey_; }
    /// The frame drawn now.
    KeyPressFrame currentFrame() const;
    /// Seconds into the loop.
    double loopTime() const { return loopTime_; }
    /// Moves the loop to a time, for stills.
    void setLoopTime(double seconds);
    bool isPulsing() const { return static_cast<bool>(pulse_); }
    /// Tells assistive technologies the key and its place again, in the view's language now.
    void updateCaption();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void updatePulse();

    HotkeyChoice hotkey_;
    QPointer<const ValueNotifier<bool>> hotkeyDown_;
    QPointer<const ValueNotifier<double>> level_;
    Timer pulse_;
    Duration pulseStart_{};
    double loopTime_ = 0;
    /// Shown and not minimized: a minimized window's widgets stay "visible" but get a hide event.
    bool shown_ = false;
};

} // namespace tovrin
