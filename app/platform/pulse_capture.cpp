/*
 * Records one mono 16-bit stream from the sound server into a WAV file and tracks its loudness.
 * `open` connects the stream and waits until it is ready; from then on the read callback appends
 * each fragment to the file. `finish` works out how much sound is still on its way, waits for that
 * or for the drain limit, and closes the file. The library's callbacks hold a raw pointer to the
 * capture, so `closeStream` must replace them before the object goes.
 */
#include "app/platform/pulse_capture.h"

#include "toolkit/console.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace tovrin {
namespace {

constexpr pa_sample_spec format{PA_SAMPLE_S16LE, WavWriter::sampleRate, 1};

// Short fragments make for a quick stop.
constexpr qint64 fragmentSize = WavWriter::bytesOf(10ms);
constexpr Duration drainLimit = 500ms;
constexpr qint64 worthKeeping = WavWriter::bytesOf(500ms);
// The number of samples in 30 ms; at 16,000 samples a second it would be 480.
constexpr int samplesPerWindow = 30ms * WavWriter::sampleRate / 1s;

const QString cannotOpen = QStringLiteral("The microphone can't be opened");

PulseCapture& captureAt(void* address) {
    return *static_cast<PulseCapture*>(address);
}

// A stream that is still being opened can't be disconnected yet, and would hold the microphone for good.
void disconnectWhenReady(pa_stream* stream, void* /*unused*/) {
    if (pa_stream_get_state(stream) == PA_STREAM_READY)
        pa_stream_disconnect(stream);
}

} // namespace

PulseCapture::PulseCapture(std::shared_ptr<PulseConnection> connection, const QString& path, Clock& clock)
    : connection_(std::move(connection)), clock_(clock), file_(path) {}

PulseCapture::~PulseCapture() {
    // The stream closes first, so that no callback can append to a file that has been discarded.
    closeStream();
    if (!handedOver_)
        file_.discard();
}

Task<> PulseCapture::open(QString deviceId) {
    stream_ = pa_stream_new(connection_->context(), "Dictation", &format, nullptr);
    if (!stream_)
        throw connection_->error(cannotOpen);
    pa_stream_set_state_callback(
        stream_, [](pa_stream*, void* self) { captureAt(self).onStateChanged(); }, this);
    pa_stream_set_read_callback(
        stream_, [](pa_stream*, std::size_t, void* self) { captureAt(self).onReadable(); }, this);

    // The server's own limit holds minutes, so a busy UI thread loses nothing.
    constexpr auto serverDefault = static_cast<std::uint32_t>(-1);
    const pa_buffer_attr buffer{.maxlength = serverDefault, .fragsize = fragmentSize};
    // When its microphone goes, a stream that may move carries on with what the speakers play.
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE);
    // On failure the stream stays in `stream_`, and the destructor releases it.
    if (pa_stream_connect_record(stream_, deviceId.toUtf8().constData(), &buffer, flags) < 0)
        throw connection_->error(cannotOpen);
    co_await connection_->inTime(opened_);
}

Task<QString> PulseCapture::finish() {
    // There is no stream when the recording has already broken off; then nothing is left to wait
    // for.
    if (stream_) {
        const auto onTiming = [](pa_stream*, int, void* self) { captureAt(self).onTimingKnown(); };
        // Leaving this block cancels the request, so its callback can't reach the capture later.
        const PulseRequest request(pa_stream_update_timing_info(stream_, onTiming, this));
        const Timer limit = clock_.after(drainLimit, [this] { drained_.complete(); });
        co_await drained_;
        closeStream();
    }
    file_.finish();
    // Throwing here leaves `handedOver_` false, so the destructor removes the short file. An
    // interrupted recording of 500 ms or more is handed over like a complete one.
    if (interruption_ && file_.dataSize() < worthKeeping)
        throw RecorderError(*interruption_);
    handedOver_ = true;
    co_return file_.path();
}

void PulseCapture::onStateChanged() {
    const pa_stream_state_t state = pa_stream_get_state(stream_);
    if (state == PA_STREAM_READY)
        opened_.complete();
    else if (PA_STREAM_IS_GOOD(state))
        return;
    else if (opened_.isSettled())
        breakOff(RecorderError("The microphone was disconnected"));
    else
        opened_.fail(connection_->error(cannotOpen));
}

void PulseCapture::onReadable() {
    const void* data = nullptr;
    std::size_t size = 0;
    // Size 0 means that the buffer is empty. A gap has a size but no data, and must be dropped
    // like any fragment or `peek` would return it again.
    while (pa_stream_peek(stream_, &data, &size) == 0 && size > 0) {
        // No data stands for a gap in the stream.
        const QByteArrayView samples(static_cast<const char*>(data), data ? static_cast<qsizetype>(size) : 0);
        try {
            file_.append(samples);
        } catch (const FileSystemError& error) {
            breakOff(error);
            // `breakOff` has closed the stream, so neither the drop nor another peek may follow.
            return;
        }
        measure(samples);
        pa_stream_drop(stream_);
    }
    // `finalSize_` is set only while finishing, so ordinary reads never complete the drain.
    if (finalSize_ && file_.dataSize() >= *finalSize_)
        drained_.complete();
}

void PulseCapture::onTimingKnown() {
    // What has been said but has not arrived: in the server's queue, in the device, and in the resampler.
    finalSize_ = file_.dataSize() + fragmentSize;
    if (const pa_timing_info* timing = stream_ ? pa_stream_get_timing_info(stream_) : nullptr) {
        *finalSize_ += std::max<qint64>(timing->write_index - timing->read_index, 0);
        *finalSize_ += WavWriter::bytesOf(Duration(timing->source_usec));
    }
}

void PulseCapture::measure(QByteArrayView samples) {
    for (qsizetype at = 0; at + 1 < samples.size(); at += WavWriter::bytesPerSample) {
        const double sample = qFromLittleEndian<qint16>(samples.data() + at) / 32768.0;
        windowEnergy_ += sample * sample;
        // A window may span several fragments, so its sum and count are kept between calls.
        if (++windowSamples_ < samplesPerWindow)
            continue;
        // The mean square in decibels relative to full scale: samples of a constant 0.1 give 0.01,
        // hence -20 dB. Pure silence gives minus infinity, which the maximum lifts to `silenceDb`.
        amplitude_ = std::max(10 * std::log10(windowEnergy_ / windowSamples_), AudioRecorder::silenceDb);
        windowEnergy_ = 0;
        windowSamples_ = 0;
    }
}

void PulseCapture::breakOff(const std::exception& error) {
    interruption_ = errorText(error);
    printLine("recording broke off: " + *interruption_);
    closeStream();
    // Wakes a `finish` that is already waiting, since no more data will come.
    drained_.complete();
}

void PulseCapture::closeStream() {
    amplitude_ = AudioRecorder::silenceDb;
    // `stream_` is emptied first, so a second call finds nothing to do.
    pa_stream* stream = std::exchange(stream_, nullptr);
    if (!stream)
        return;
    pa_stream_set_read_callback(stream, nullptr, nullptr);
    // The new state callback needs no capture, so it can still disconnect a stream that becomes
    // ready after the object is gone.
    pa_stream_set_state_callback(stream, disconnectWhenReady, nullptr);
    disconnectWhenReady(stream, nullptr);
    // The library keeps a reference of its own while the stream is connected to the context.
    pa_stream_unref(stream);
}

} // namespace tovrin
