// The sound server's default devices. It has no permissions: the microphone is always authorized.
#pragma once

#include "host/platform/audio_system.h"

namespace tovrin::host {

class PulseAudioSystem final : public AudioSystem {
public:
    MicrophoneStatus microphoneStatus() override { return MicrophoneStatus::authorized; }
    Task<bool> requestMicrophone() override { return completed(true); }
    DefaultAudioDevices defaultDevices() override;
};

} // namespace tovrin::host
