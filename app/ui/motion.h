// The program's motion: the 150 ms ease-out of every component, the clock it runs on and the
// reduced-motion preference.
#pragma once

#include "toolkit/clock.h"
#include "toolkit/notifier.h"

#include <functional>

namespace tovrin {

inline constexpr Duration componentMotion = 150ms;
/// Animations advance once per frame of a 60 Hz display.
inline constexpr Duration frameInterval = 16ms;
/// Disabled parts are drawn at this opacity.
inline constexpr double disabledOpacity = 0.45;

/// The cubic (0, 0, 0.58, 1), for x in 0..1.
double easeOut(double x);

/// The clock that animations run on: the system's, unless a test put its own in place.
Clock& animationClock();

class ScopedAnimationClock {
public:
    explicit ScopedAnimationClock(Clock& clock);
    ~ScopedAnimationClock();
    ScopedAnimationClock(const ScopedAnimationClock&) = delete;
    ScopedAnimationClock& operator=(const ScopedAnimationClock&) = delete;

private:
    Clock* previous_;
};

/// Whether the user asked the system for reduced motion. Entrances show their end at once and the
/// voice orb stands still. Views listen to `reducedMotionChanges`.
bool reducedMotion();
void setReducedMotion(bool value);
ChangeNotifier& reducedMotionChanges();
/// Takes the desktop's wish for reduced motion now and at each change, for as long as `owner` lives.
void followDesktopMotion(const ValueNotifier<bool>& desktopReducedMotion, const QObject& owner);

/// A number that glides to its target in 150 ms with the ease-out curve, calling `onChange` each frame.
/// Its frame timer runs only while it moves.
class Transition {
public:
    explicit Transition(std::function<void()> onChange, double initial = 0,
                        Duration duration = componentMotion);

    double value() const { return value_; }
    double target() const { return to_; }
    bool running() const { return static_cast<bool>(timer_); }

    void animateTo(double target);
    void jumpTo(double target);

private:
    void frame();

    std::function<void()> onChange_;
    Duration duration_;
    double value_;
    double from_;
    double to_;
    Duration start_{};
    Timer timer_;
};

/// A run from 0 to 1 over a fixed time, linear in time, for animations that shape their own curve.
class Progress {
public:
    Progress(Duration length, std::function<void(double)> onFrame, std::function<void()> onDone = {});

    void start();
    void finish();
    void stop() { timer_.cancel(); }
    bool running() const { return static_cast<bool>(timer_); }
    bool started() const { return started_; }
    double value() const { return value_; }

private:
    void frame();

    Duration length_;
    std::function<void(double)> onFrame_;
    std::function<void()> onDone_;
    double value_ = 0;
    bool started_ = false;
    Duration start_{};
    Timer timer_;
};

} // namespace tovrin
