/*
 * Plays an effect through a child process with a time limit, and turns the outcome into true or
 * false. systemSoundPlayer makes the function that may fail; SoundEffects::play calls it and keeps
 * its exceptions from the caller.
 */
#include "app/audio/sound_effects.h"

#include "app/audio/asset_player.h"
#include "toolkit/console.h"

namespace tovrin {
namespace {

constexpr double effectVolume = 0.6;
constexpr Duration playLimit = 8s;

Task<> playSoundFile(AssetPlayer& assets, Clock& clock, Sfx effect) {
    const QString file = nameOf(effect) + ".wav";
    const ChildProcess player =
        co_await assets.start("assets/sounds/" + file, "brisko-sfx-" + file, effectVolume);
    try {
        co_await withTimeout(clock, playLimit, playedToEnd(player));
    } catch (const TimeoutError&) {
        // The timeout ends only the wait, so the process has to be ended as well.
        player.kill();
        throw TimeoutError("Sound playback timed out");
    }
}

} // namespace

SoundPlayer systemSoundPlayer(ProcessStarter startPlayer, Clock& clock) {
    return [assets = AssetPlayer(std::move(startPlayer)), &clock](Sfx effect) mutable {
        return playSoundFile(assets, clock, effect);
    };
}

Task<bool> SoundEffects::play(Sfx effect) const {
    // The switch is asked at each effect, so a change counts from the next sound on.
    if (!player_ || !isEnabled_())
        co_return false;
    try {
        co_await player_(effect);
        co_return true;
    } catch (const std::exception& error) {
        printLine("효과음 " + nameOf(effect) + " 실패: " + errorText(error));
        co_return false;
    }
}

} // namespace tovrin
