/*
 * Samples the recorder's amplitude on a repeating timer and hands it on as a level.
 */
#include "app/audio/recorder_service.h"

#include <algorithm>

namespace tovrin {
namespace {

constexpr Duration levelPeriod = 33ms;

} // namespace

double levelFromDb(double dbfs, double levelFloor) {
    // The floor must be below zero: with -66, an input of -33 gives 33 / 66 = 0.5.
    return std::clamp((dbfs - levelFloor) / -levelFloor, 0.0, 1.0);
}

LevelSubscription RecorderService::levels(std::function<void(double)> listener) const {
    return clock_.every(levelPeriod, [this, listener = std::move(listener)] {
        listener(levelFromDb(recorder_.amplitude(), levelFloor_));
    });
}

} // namespace tovrin
