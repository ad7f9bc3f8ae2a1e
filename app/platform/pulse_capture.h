// One recording: a stream from the sound server, written to its file as it arrives.
#pragma once

#include "app/platform/pulse_connection.h"
#include "app/platform/wav_writer.h"

namespace tovrin {

class PulseCapture {
public:
    /// Creates the file, or fails with a `FileSystemError`.
    PulseCapture(std::shared_ptr<PulseConnection> connection, const QString& path, Clock& clock);
    /// Lets go of the microphone, and removes the file unless `finish` has handed it over.
    ~PulseCapture();
    Q_DISABLE_COPY_MOVE(PulseCapture)

    /// Ends once the microphone is open.
    Task<> open(QString deviceId);
    /// Waits for the sound that is still on its way, then closes the file and gives its path. A recording
    /// that broke off keeps what was said until then, and fails only when that is next to nothing.
    Task<QString> finish();

    double amplitude() const { return amplitude_; }

private:
    void onStateChanged();
    void onReadable();
    void onTimingKnown();
    void measure(QByteArrayView samples);
    void breakOff(const std::exception& error);
    void closeStream();

    std::shared_ptr<PulseConnection> connection_;
    Clock& clock_;
    WavWriter file_;
    pa_stream* stream_ = nullptr;
    SharedResult<> opened_;
    SharedResult<> drained_;
    /// The size of the data at which a finishing recording is whole.
    std::optional<qint64> finalSize_;
    std::optional<QString> interruption_;
    bool handedOver_ = false;

    double amplitude_ = AudioRecorder::silenceDb;
    double windowEnergy_ = 0;
    int windowSamples_ = 0;
};

} // namespace tovrin
