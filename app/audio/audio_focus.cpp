/*
 * Keeps a list of registered claims and, when a recording takes the audio, empties it and stops
 * their players. Claims register only on construction, so a released one never regains its hold.
 */
#include "app/audio/audio_focus.h"

#include <algorithm>

namespace tovrin {

AudioFocus& AudioFocus::instance() {
    static AudioFocus focus;
    return focus;
}

Task<> AudioFocus::acquire() {
    std::vector<Task<>> stops;
    // Copies throughout: stopping a player may destroy its own claim, or another's.
    for (const AudioFocusClaim* claim : std::vector(claims_)) {
        if (!holds(claim))
            continue;
        // Released before its stop runs, so the claim no longer counts as registered meanwhile.
        // Its destructor may release it again, which erases nothing.
        release(*claim);
        const auto stop = claim->stop_;
        stops.push_back(stop());
    }
    for (Task<>& stop : stops)
        co_await stop;
}

void AudioFocus::release(const AudioFocusClaim& claim) {
    std::erase(claims_, &claim);
}

bool AudioFocus::anyActive() const {
    // A released claim may keep active_ set, but is no longer in the list.
    return std::ranges::any_of(claims_, &AudioFocusClaim::active_);
}

bool AudioFocus::holds(const AudioFocusClaim* claim) const {
    return std::ranges::find(claims_, claim) != claims_.end();
}

AudioFocusClaim::AudioFocusClaim(AudioFocus& focus, std::function<Task<>()> stop)
    : focus_(focus), stop_(std::move(stop)) {
    focus_.claims_.push_back(this);
}

bool AudioFocusClaim::acquire() {
    active_ = isRegistered();
    return active_;
}

} // namespace tovrin
