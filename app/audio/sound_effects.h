// The two short sounds that mark a dictation. They never delay it or fail it.
#pragma once

#include "app/platform/child_process.h"
#include "toolkit/clock.h"
#include "toolkit/enum_names.h"

namespace tovrin {

/// The recording starts; the text has landed. `nameOf` gives the asset's id.
enum class Sfx { txStart, roger };
constexpr auto enumNames(Sfx) {
    return std::array{"tx_start", "roger"};
}

/// Plays an effect to its end, or fails.
using SoundPlayer = std::function<Task<>(Sfx)>;

SoundPlayer systemSoundPlayer(ProcessStarter startPlayer = startProcess, Clock& clock = systemClock());

class SoundEffects {
public:
    /// With an empty player no sound is ever made.
    SoundEffects(std::function<bool()> isEnabled, SoundPlayer player)
        : isEnabled_(std::move(isEnabled)), player_(std::move(player)) {}

    /// True when the sound was played to its end. Never fails, and may outlive this object.
    Task<bool> play(Sfx effect) const;

private:
    std::function<bool()> isEnabled_;
    SoundPlayer player_;
};

} // namespace tovrin
