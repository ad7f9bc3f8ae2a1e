/*
 * Eases values over time, driven by one replaceable clock, and holds the reduced-motion flag.
 * Transition and Progress both take a start time from animationClock() and let a repeating timer
 * call frame(), which works out the position from the time elapsed, so late ticks skip ahead
 * rather than slow the motion. The installed clock and the flag are state shared by the whole
 * program.
 */
#include "app/ui/motion.h"

#include <algorithm>
#include <cmath>

namespace tovrin {
namespace {

Clock* installedClock = nullptr;
bool reduced = false;

// One coordinate of the cubic Bézier with control points (0, 0), (p1, q1), (p2, q2), (1, 1).
double bezier(double s, double p1, double p2) {
    const double r = 1 - s;
    return 3 * r * r * s * p1 + 3 * r * s * s * p2 + s * s * s;
}

} // namespace

// The curve gives x and y separately, so s is first found from x and then put into the y
// coordinate. For x = 0.5, s comes to about 0.626 and the result to about 0.68.
double easeOut(double x) {
    if (x <= 0)
        return 0;
    if (x >= 1)
        return 1;
    // Solve bezier(s, 0, 0.58) = x for s by bisection; the curve is monotonic, 30 halvings are exact
    // to far below a pixel.
    double low = 0;
    double high = 1;
    for (int round = 0; round < 30; ++round) {
        const double middle = (low + high) / 2;
        (bezier(middle, 0, 0.58) < x ? low : high) = middle;
    }
    return bezier((low + high) / 2, 0, 1);
}

Clock& animationClock() {
    return installedClock ? *installedClock : systemClock();
}

ScopedAnimationClock::ScopedAnimationClock(Clock& clock) : previous_(installedClock) {
    installedClock = &clock;
}

// Puts back the clock found at construction, so nested scopes must end in reverse order.
ScopedAnimationClock::~ScopedAnimationClock() {
    installedClock = previous_;
}

bool reducedMotion() {
    return reduced;
}

void setReducedMotion(bool value) {
    if (value == reduced)
        return;
    // Stored before the listeners run, so that they read the new value.
    reduced = value;
    reducedMotionChanges().notifyListeners();
}

ChangeNotifier& reducedMotionChanges() {
    static ChangeNotifier notifier;
    return notifier;
}

void followDesktopMotion(const ValueNotifier<bool>& desktopReducedMotion, const QObject& owner) {
    setReducedMotion(desktopReducedMotion.value());
    // The lambda keeps a reference to the notifier, which must outlive this listener.
    desktopReducedMotion.addListener(
        &owner, [&desktopReducedMotion] { setReducedMotion(desktopReducedMotion.value()); });
}

Transition::Transition(std::function<void()> onChange, double initial, Duration duration)
    : onChange_(std::move(onChange)), duration_(duration), value_(initial), from_(initial), to_(initial) {}

void Transition::animateTo(double target) {
    // Asking again for the target already being approached must not restart the glide, or repeated
    // calls would keep putting off its end.
    if (target == to_ && (running() || value_ == target))
        return;
    from_ = value_;
    to_ = target;
    start_ = animationClock().monotonic();
    // A new target in mid-glide keeps the running timer; only the start point and start time
    // change, so the value doesn't jump.
    if (!running())
        timer_ = animationClock().every(frameInterval, [this] { frame(); });
}

void Transition::jumpTo(double target) {
    timer_.cancel();
    from_ = to_ = target;
    if (value_ == target)
        return;
    value_ = target;
    onChange_();
}

void Transition::frame() {
    const double x = std::chrono::duration<double>(animationClock().monotonic() - start_) /
                     std::chrono::duration<double>(duration_);
    value_ = from_ + (to_ - from_) * easeOut(x);
    if (x >= 1) {
        // Lands on the exact target, since animateTo() compares with ==.
        value_ = to_;
        timer_.cancel();
    }
    onChange_();
}

Progress::Progress(Duration length, std::function<void(double)> onFrame, std::function<void()> onDone)
    : length_(length), onFrame_(std::move(onFrame)), onDone_(std::move(onDone)) {}

void Progress::start() {
    started_ = true;
    value_ = 0;
    start_ = animationClock().monotonic();
    timer_ = animationClock().every(frameInterval, [this] { frame(); });
    onFrame_(0);
}

void Progress::finish() {
    started_ = true;
    timer_.cancel();
    value_ = 1;
    onFrame_(1);
    if (onDone_)
        onDone_();
}

void Progress::frame() {
    const double x = std::chrono::duration<double>(animationClock().monotonic() - start_) /
                     std::chrono::duration<double>(length_);
    // A late tick can pass the end; finish() then reports exactly 1.
    if (x >= 1) {
        finish();
        return;
    }
    value_ = x;
    onFrame_(x);
}

} // namespace tovrin
