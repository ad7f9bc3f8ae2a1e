// The microphone, recorded into a WAV file.
#pragma once

#include "toolkit/clock.h"
#include "toolkit/errors.h"
#include "toolkit/task.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace tovrin {

struct InputDevice {
    QString id;
    QString label;

    bool operator==(const InputDevice&) const = default;
};

/// No sound server, no microphone, or a microphone that went away.
class RecorderError : public Error {
public:
    using Error::Error;
};

/// Records 16 kHz mono 16-bit PCM as it comes, with no gain control or noise suppression. One recording
/// runs at a time.
class AudioRecorder {
public:
    static constexpr double silenceDb = -160;

    virtual ~AudioRecorder() = default;

    /// Ends once capture runs. The file is the user's alone and can be read while it grows; a failure
    /// leaves none. No device means the system's default.
    virtual Task<> start(QString path, std::optional<InputDevice> device) = 0;
    /// The path of the finished file, or none when nothing was being recorded. A recording that broke
    /// off, for a full disk or a microphone unplugged, gives what was said until then; it fails when that
    /// is next to nothing.
    virtual Task<std::optional<QString>> stop() = 0;

    /// How loud the input is now, in dBFS.
    virtual double amplitude() const = 0;
    virtual Task<std::vector<InputDevice>> listInputDevices() = 0;
};

/// Records through the sound server. A chosen device that has gone is replaced by the default microphone.
/// The recorder must outlive the tasks it gives.
std::unique_ptr<AudioRecorder> createSystemRecorder(Clock& clock = systemClock());

} // namespace tovrin
