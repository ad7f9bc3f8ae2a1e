/*
 * Records from one microphone at a time. `start` and `stop` hand their work to the same chain,
 * `turns_`, which runs `begin` and `end`; these two alone change `capture_`, and a set `capture_`
 * means that a recording is running. Recordings and the device list share one server connection,
 * which is replaced once it is lost.
 */
#include "app/platform/audio_recorder.h"
#include "app/platform/pulse_capture.h"
#include "toolkit/serial_chain.h"

#include <algorithm>

namespace tovrin {
namespace {

/// Without a microphone the server's default input is a copy of the speakers, which is never recorded.
Task<QString> chooseMicrophone(PulseConnection& server, std::optional<InputDevice> chosen) {
    const std::vector<InputDevice> microphones = co_await server.microphones();
    if (microphones.empty())
        throw RecorderError("No microphone is connected");
    const auto isConnected = [&](const QString& id) {
        return std::ranges::find(microphones, id, &InputDevice::id) != microphones.end();
    };
    // A chosen microphone that is no longer connected falls through to the server's default, and a
    // default that is not in the list to the first microphone.
    if (chosen && isConnected(chosen->id))
        co_return chosen->id;
    const QString defaultId = co_await server.defaultInputId();
    co_return isConnected(defaultId) ? defaultId : microphones.front().id;
}

class PulseRecorder final : public AudioRecorder {
public:
    explicit PulseRecorder(Clock& clock) : clock_(clock) {}

    Task<> start(QString path, std::optional<InputDevice> device) override {
        // Path and device are captured by value, since the work may run after `start` has
        // returned.
        return turns_.run([=, this] { return begin(path, device); });
    }

    Task<std::optional<QString>> stop() override {
        return turns_.run([this] { return end(); });
    }

    double amplitude() const override { return capture_ ? capture_->amplitude() : silenceDb; }

    Task<std::vector<InputDevice>> listInputDevices() override {
        const auto server = connection();
        co_return co_await server->microphones();
    }

private:
    /// Kept between recordings, which then start sooner. It holds no microphone and costs no wake-ups.
    std::shared_ptr<PulseConnection> connection() {
        if (!connection_ || connection_->isLost())
            connection_ = std::make_shared<PulseConnection>(clock_);
        return connection_;
    }

    Task<> begin(QString path, std::optional<InputDevice> device) {
        if (capture_)
            throw RecorderError("A recording is already running");
        const auto server = connection();
        auto capture = std::make_unique<PulseCapture>(server, path, clock_);
        co_await capture->open(co_await chooseMicrophone(*server, device));
        // Set only once the microphone is open. If choosing or opening throws, `capture_` stays
        // empty and the next `start` is not refused.
        capture_ = std::move(capture);
    }

    Task<std::optional<QString>> end() {
        // Emptied before the wait, so even a failing `finish` leaves the recorder ready for a new
        // `begin`.
        const auto capture = std::move(capture_);
        if (!capture)
            co_return std::nullopt;
        co_return co_await capture->finish();
    }

    Clock& clock_;
    SerialChain turns_;
    std::shared_ptr<PulseConnection> connection_;
    std::unique_ptr<PulseCapture> capture_;
};

} // namespace

std::unique_ptr<AudioRecorder> createSystemRecorder(Clock& clock) {
    return std::make_unique<PulseRecorder>(clock);
}

} // namespace tovrin
