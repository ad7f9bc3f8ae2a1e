// Records dictations from the chosen microphone and reports how loud they are.
#pragma once

#include "app/platform/audio_recorder.h"
#include "toolkit/clock.h"

namespace tovrin {

inline constexpr double defaultLevelFloor = -66;

/// 0 at the floor and below, 1 at full scale and above.
double levelFromDb(double dbfs, double levelFloor = defaultLevelFloor);

/// Levels arrive until this is dropped, replaced or cancelled.
using LevelSubscription = Timer;

class RecorderService {
public:
    explicit RecorderService(AudioRecorder& recorder, double levelFloor = defaultLevelFloor,
                             Clock& clock = systemClock())
        : recorder_(recorder), levelFloor_(levelFloor), clock_(clock) {}

    Task<> start(const QString& path) { return recorder_.start(path, inputDevice); }
    /// The path of the finished file; none when the recorder reports none.
    Task<std::optional<QString>> stop() { return recorder_.stop(); }

    Task<std::vector<InputDevice>> listInputDevices() { return recorder_.listInputDevices(); }

    /// Calls the listener with the input level, 0 to 1, thirty times a second.
    LevelSubscription levels(std::function<void(double)> listener) const;

    /// For the next recording; none for the system's default.
    std::optional<InputDevice> inputDevice;

private:
    AudioRecorder& recorder_;
    double levelFloor_;
    Clock& clock_;
};

} // namespace tovrin
