// Time, timers and time-outs. Code that waits takes a Clock, so that tests can move time by hand.
#pragma once

#include "toolkit/errors.h"
#include "toolkit/shared_result.h"

#include <chrono>
#include <functional>
#include <memory>

namespace tovrin {

using namespace std::chrono_literals;

using Duration = std::chrono::microseconds;
using TimePoint = std::chrono::sys_time<Duration>;

/// Whole milliseconds, truncated.
constexpr long long inMilliseconds(Duration duration) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
}

/// A scheduled call. Destroying or replacing the timer cancels it, also from inside the call.
class [[nodiscard]] Timer {
public:
    Timer() = default;
    explicit Timer(std::shared_ptr<void> registration) : registration_(std::move(registration)) {}
    Timer(Timer&&) = default;
    Timer& operator=(Timer&&) = default;
    ~Timer() = default;

    void cancel() { registration_.reset(); }
    /// True from scheduling until `cancel`, whether or not the call has been made.
    explicit operator bool() const { return registration_ != nullptr; }

private:
    std::shared_ptr<void> registration_;
};

class Clock {
public:
    virtual ~Clock() = default;

    /// The time of day, which can jump.
    virtual TimePoint now() const = 0;
    /// Time since some fixed moment, for measuring.
    virtual Duration monotonic() const = 0;

    Timer after(Duration delay, std::function<void()> call) {
        return schedule(delay, false, std::move(call));
    }
    Timer every(Duration period, std::function<void()> call) {
        return schedule(period, true, std::move(call));
    }
    Task<> delay(Duration duration);

protected:
    virtual Timer schedule(Duration interval, bool repeats, std::function<void()> call) = 0;
};

Clock& systemClock();

class Stopwatch {
public:
    explicit Stopwatch(const Clock& clock) : clock_(&clock), start_(clock.monotonic()) {}

    void restart() { start_ = clock_->monotonic(); }
    Duration elapsed() const { return clock_->monotonic() - start_; }

private:
    const Clock* clock_;
    Duration start_;
};

/// The task's outcome, or a `TimeoutError` after `limit`. The task itself runs on, so it must own what
/// it uses.
template <typename T>
Task<T> withTimeout(Clock& clock, Duration limit, Task<T> task) {
    const SharedResult<T> outcome(std::move(task));
    const Timer timer = clock.after(limit, [outcome] { outcome.fail(TimeoutError()); });
    co_return co_await outcome;
}

} // namespace tovrin
