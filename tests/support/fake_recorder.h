// A recorder whose microphone hears what the test says, and that a test can hold up or break.
#pragma once

#include "app/platform/audio_recorder.h"
#include "toolkit/clock.h"

#include <QByteArray>
#include <QStringList>

namespace tovrin::test {

/// A 16 kHz mono WAV file of voiced syllables, four a second, whose peak is the given part of full scale.
QByteArray speechWav(Duration length = 2s, double peak = 0.5);
QByteArray silentWav(Duration length = 2s);

class FakeRecorder final : public AudioRecorder {
public:
    Task<> start(QString path, std::optional<InputDevice> device) override;
    Task<std::optional<QString>> stop() override;
    double amplitude() const override { return dbfs; }
    Task<std::vector<InputDevice>> listInputDevices() override;

    bool isRecording() const { return recordingPath_.has_value(); }

    /// What `start` writes at its path.
    QByteArray wav = speechWav();
    double dbfs = silenceDb;
    std::vector<InputDevice> devices;

    /// While set, the operation fails with a `RecorderError` of this text. A failed stop leaves the file.
    std::optional<QString> startFailure, stopFailure, listFailure;
    /// While set, the operation goes on only when this completes.
    std::optional<SharedResult<>> startGate, stopGate;

    /// What was asked for, counted before any gate or failure.
    QStringList startedPaths;
    std::optional<InputDevice> lastDevice;
    int stops = 0;

private:
    std::optional<QString> recordingPath_;
};

} // namespace tovrin::test
