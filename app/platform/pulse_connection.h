// A connection to the sound server (PulseAudio, or PipeWire in its place). It runs on Qt's GLib event
// loop, so it needs no thread and never blocks.
#pragma once

#include "app/platform/audio_recorder.h"
#include "toolkit/clock.h"

#include <pulse/glib-mainloop.h>
#include <pulse/pulseaudio.h>

namespace tovrin {

struct EndPulseRequest {
    void operator()(pa_operation* request) const;
};
/// A question to the server. Once it is dropped, a late answer calls nobody back.
using PulseRequest = std::unique_ptr<pa_operation, EndPulseRequest>;

/// Every failure is a `RecorderError`. The connection must outlive the tasks it gives.
class PulseConnection {
public:
    /// Starts connecting.
    explicit PulseConnection(Clock& clock);
    ~PulseConnection();
    Q_DISABLE_COPY_MOVE(PulseConnection)

    pa_context* context() const { return context_; }
    /// A lost connection never comes back.
    bool isLost() const;

    /// The inputs that are not merely a copy of what some speakers play.
    Task<std::vector<InputDevice>> microphones();
    Task<QString> defaultInputId();

    /// Ends as the result does, unless the server keeps it waiting too long.
    Task<> inTime(SharedResult<> result);
    /// The text followed by the library's reason for the latest failure.
    RecorderError error(const QString& text) const;

private:
    void onStateChanged() const;
    Task<> answered(pa_operation* operation);

    Clock& clock_;
    SharedResult<> connected_;
    pa_glib_mainloop* loop_;
    pa_context* context_;
};

} // namespace tovrin
