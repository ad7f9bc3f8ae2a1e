// Access to the microphone, and the default audio devices.
#pragma once

#include "toolkit/enum_names.h"
#include "toolkit/task.h"

#include <QString>

#include <optional>

namespace tovrin::host {

enum class MicrophoneStatus { notDetermined, restricted, denied, authorized };
constexpr auto enumNames(MicrophoneStatus) {
    return std::array{"notDetermined", "restricted", "denied", "authorized"};
}

struct DefaultAudioDevices {
    std::optional<QString> inputName;
    std::optional<QString> outputName;
    bool outputIsBluetooth = false;
};

class AudioSystem {
public:
    virtual ~AudioSystem() = default;

    virtual MicrophoneStatus microphoneStatus() = 0;
    /// Whether access was granted.
    virtual Task<bool> requestMicrophone() = 0;
    virtual DefaultAudioDevices defaultDevices() = 0;
};

} // namespace tovrin::host
