/*
 * Provides the real clock behind the `Clock` interface, with Qt timers for its scheduled calls,
 * and the `delay` that works on every clock.
 */
#include "toolkit/clock.h"

#include <QTimer>

#include <algorithm>

namespace tovrin {
namespace {

class SystemClock final : public Clock {
public:
    TimePoint now() const override { return std::chrono::floor<Duration>(std::chrono::system_clock::now()); }

    Duration monotonic() const override {
        return std::chrono::floor<Duration>(std::chrono::steady_clock::now().time_since_epoch());
    }

private:
    Timer schedule(Duration interval, bool repeats, std::function<void()> call) override {
        // Deleted later, because a call may cancel its own timer.
        const std::shared_ptr<QTimer> timer(new QTimer, [](QTimer* dropped) {
            // Stopped at once, since the deletion waits for the event loop and the timer could
            // fire before it.
            dropped->stop();
            dropped->deleteLater();
        });
        timer->setSingleShot(!repeats);
        // Polls may share their wake-ups; a deadline must not come early.
        timer->setTimerType(repeats ? Qt::CoarseTimer : Qt::PreciseTimer);
        timer->callOnTimeout(std::move(call));
        // Rounded up, so 1500 microseconds wait 2 ms, not 1; a negative interval counts as zero.
        timer->start(std::chrono::ceil<std::chrono::milliseconds>(std::max(interval, Duration::zero())));
        return Timer(timer);
    }
};

} // namespace

Task<> Clock::delay(Duration duration) {
    const SharedResult<> passed;
    // The timer needs a name: a discarded one would cancel the call, and the wait would never end.
    const Timer timer = after(duration, [passed] { passed.complete(); });
    co_await passed;
}

Clock& systemClock() {
    static SystemClock clock;
    return clock;
}

} // namespace tovrin
