/*
 * Reads the default input and output from Qt Multimedia, leaving out the name where there is no
 * device.
 */
#include "host/x11/pulse_audio_system.h"

#include <QAudioDevice>
#include <QMediaDevices>

namespace tovrin::host {

DefaultAudioDevices PulseAudioSystem::defaultDevices() {
    const auto nameOfDevice = [](const QAudioDevice& device) {
        return device.isNull() ? std::nullopt : std::optional(device.description());
    };
    // The sound server's own id tells Bluetooth apart, as the description is meant for people.
    const QAudioDevice output = QMediaDevices::defaultAudioOutput();
    return {
        .inputName = nameOfDevice(QMediaDevices::defaultAudioInput()),
        .outputName = nameOfDevice(output),
        .outputIsBluetooth = output.id().startsWith("bluez"),
    };
}

} // namespace tovrin::host
