// A clock that moves only when the test moves it.
#pragma once

#include "toolkit/clock.h"

#include <vector>

namespace tovrin::test {

class ManualClock final : public Clock {
public:
    TimePoint now() const override { return start + passed_; }
    Duration monotonic() const override { return passed_; }

    /// Fires the timers that fall due, in order, letting the event loop settle after each.
    void advance(Duration duration);
    /// How long until the next timer fires; none when nothing is scheduled.
    std::optional<Duration> untilNextTimer() const;
    /// How many timers have yet to fire.
    std::size_t timersWaiting() const;

    TimePoint start = std::chrono::sys_days(std::chrono::March / 10 / 2026) + 12h;

private:
    struct Entry {
        std::optional<Duration> due;
        std::optional<Duration> period;
        std::function<void()> call;
    };

    Timer schedule(Duration interval, bool repeats, std::function<void()> call) override;
    std::shared_ptr<Entry> earliest() const;

    Duration passed_{};
    std::vector<std::weak_ptr<Entry>> entries_;
};

} // namespace tovrin::test
