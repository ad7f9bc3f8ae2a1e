// Keeps the program's own voice out of its recordings: clip players claim the audio, and a recording
// takes it from them all.
#pragma once

#include "toolkit/task.h"

#include <QtGlobal>

#include <functional>
#include <vector>

namespace tovrin {

class AudioFocusClaim;

class AudioFocus {
public:
    AudioFocus() = default;
    Q_DISABLE_COPY_MOVE(AudioFocus)

    /// The one that the whole program shares.
    static AudioFocus& instance();

    /// Releases every claim and ends when all their players have stopped.
    Task<> acquire();
    void release(const AudioFocusClaim& claim);

    bool anyActive() const;

private:
    friend class AudioFocusClaim;

    bool holds(const AudioFocusClaim* claim) const;

    std::vector<const AudioFocusClaim*> claims_;
};

/// One player's hold on the audio, from its creation until it is released or destroyed.
class AudioFocusClaim {
public:
    AudioFocusClaim(AudioFocus& focus, std::function<Task<>()> stop);
    ~AudioFocusClaim() { focus_.release(*this); }
    Q_DISABLE_COPY_MOVE(AudioFocusClaim)

    /// False when a recording has taken the audio since the claim was made.
    bool acquire();
    bool isRegistered() const { return focus_.holds(this); }

private:
    friend class AudioFocus;

    AudioFocus& focus_;
    std::function<Task<>()> stop_;
    bool active_ = false;
};

} // namespace tovrin
