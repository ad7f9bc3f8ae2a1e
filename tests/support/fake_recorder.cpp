/*
 * Synthesizes WAV bytes in memory and plays a recorder that writes them to the requested path.
 * `start` and `stop` first note the request, then go through `pass`, which may hold or fail them.
 * `start` sets the recording path after that, so a failed start leaves no recording.
 */
#include "tests/support/fake_recorder.h"

#include "toolkit/files.h"

#include <QDataStream>

#include <cmath>
#include <numbers>

namespace tovrin::test {
namespace {

constexpr quint32 sampleRate = 16000;

// The failure is taken by reference and looked at after the gate, so a test can decide on it while
// the operation waits.
Task<> pass(const std::optional<SharedResult<>>& gate, const std::optional<QString>& failure) {
    if (gate)
        co_await *gate;
    if (failure)
        throw RecorderError(*failure);
}

} // namespace

QByteArray speechWav(Duration length, double peak) {
    const auto samples = static_cast<quint32>(length * sampleRate / 1s);
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    // The RIFF size leaves out the first 8 bytes: 2 s are 32000 samples or 64000 bytes, which
    // gives 64036.
    out << 36 + samples * 2;
    out.writeRawData("WAVEfmt ", 8);
    out << quint32{16} << quint16{1} << quint16{1} << sampleRate << sampleRate * 2 << quint16{2}
        << quint16{16};
    out.writeRawData("data", 4);
    out << samples * 2;
    for (quint32 index = 0; index < samples; ++index) {
        const double turn = 2 * std::numbers::pi * index / sampleRate;
        const double voice = (2 * std::cos(160 * turn) + std::cos(480 * turn) + std::cos(1120 * turn)) / 4;
        const double syllable = (1 - std::cos(4 * turn)) / 2;
        // Both factors reach 1 at 1/8 s, so with a peak of 0.5 sample 2000 comes to 16383.
        out << static_cast<qint16>(32767 * peak * syllable * voice);
    }
    return bytes;
}

QByteArray silentWav(Duration length) {
    return speechWav(length, 0);
}

Task<> FakeRecorder::start(QString path, std::optional<InputDevice> device) {
    startedPaths.append(path);
    lastDevice = std::move(device);
    co_await pass(startGate, startFailure);
    writeFile(path, wav);
    recordingPath_ = path;
}

Task<std::optional<QString>> FakeRecorder::stop() {
    ++stops;
    // Cleared even when the stop then fails, so isRecording() is false from here on. Stopping
    // while idle yields no path.
    const auto path = std::exchange(recordingPath_, std::nullopt);
    co_await pass(stopGate, stopFailure);
    co_return path;
}

Task<std::vector<InputDevice>> FakeRecorder::listInputDevices() {
    if (listFailure)
        throw RecorderError(*listFailure);
    co_return devices;
}

} // namespace tovrin::test
