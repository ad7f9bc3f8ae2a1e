/*
 * Reads WAV bytes in memory to measure how much speech they hold, to raise quiet samples and to
 * correct the sizes in a file that is still growing. All three jobs start from readLayout, which
 * walks the RIFF chunks and returns the sample chunk with the format seen before it. A size in a
 * header counts as a claim, so chunk data is cut to the bytes that are there. The functions that
 * change a recording work on a copy.
 */
#include "app/dictation/checks/audio_checks.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tovrin {
namespace {

constexpr qsizetype riffHeaderSize = 12;
constexpr qsizetype chunkHeaderSize = 8;
constexpr quint16 pcmTag = 1;
constexpr quint16 floatTag = 3;
constexpr quint16 extensibleTag = 0xFFFE;
// -3 dB of full scale: 32768 × 10^(-3/20) is about 23198.
constexpr int targetPeak = 23198;
// 24 dB as a factor: 10^(24/20).
constexpr double maximumGain = 15.848931924611133;

// Checks no bounds, so the caller must know that the whole number lies inside the view. The offset
// need not be aligned.
template <typename T>
T numberAt(QByteArrayView bytes, qsizetype offset) {
    return qFromLittleEndian<T>(bytes.data() + offset);
}

struct Chunk {
    // Counted from the start of the file, so the same offset also serves to write into a copy.
    qsizetype start = 0;
    qsizetype declaredSize = 0;
    /// As much of the declared data as the file holds.
    QByteArrayView data;

    bool isWhole() const { return data.size() == declaredSize; }
};

struct Format {
    /// As written; `tag` has the extensible format resolved where the chunk was long enough.
    quint16 writtenTag = 0;
    quint16 tag = 0;
    qint64 channels = 0;
    qint64 sampleRate = 0;
    int bits = 0;
    /// The bytes of the chunk that the file holds.
    qsizetype chunkSize = 0;

    bool isPcm16() const { return tag == pcmTag && bits == 16; }
    bool isFloat32() const { return tag == floatTag && bits == 32; }
    /// Samples that can be raised in place: plain 16-bit PCM, or extensible with its whole header.
    bool isRaisable() const {
        return bits == 16 &&
               (writtenTag == pcmTag || (writtenTag == extensibleTag && chunkSize >= 40 && tag == pcmTag));
    }
};

struct WavLayout {
    Format format;
    /// The frame size of the last format chunk, read wherever the file holds it.
    qsizetype blockAlign = 2;
    Chunk samples;
};

// Needs at least 16 bytes, which readLayout checks. In the extensible format the real tag is the
// first two bytes of the sub-format, at offset 24.
Format readFormat(QByteArrayView data) {
    const auto tag = numberAt<quint16>(data, 0);
    return {.writtenTag = tag,
            .tag = tag == extensibleTag && data.size() >= 26 ? numberAt<quint16>(data, 24) : tag,
            .channels = numberAt<quint16>(data, 2),
            .sampleRate = numberAt<quint32>(data, 4),
            .bits = numberAt<quint16>(data, 14),
            .chunkSize = data.size()};
}

using SamplesWanted = bool (*)(const Format& before);

bool anySamples(const Format& /*before*/) {
    return true;
}

/// The first data chunk that `wanted` takes, with the format chunks that came before it.
std::optional<WavLayout> readLayout(const QByteArray& wav, SamplesWanted wanted = anySamples) {
    const QByteArrayView bytes(wav);
    if (bytes.size() < riffHeaderSize || !bytes.startsWith("RIFF") || !bytes.sliced(8).startsWith("WAVE"))
        return std::nullopt;
    WavLayout layout;
    // Each pass moves on by at least the 8 header bytes, so an empty chunk cannot stall the walk.
    for (qsizetype offset = riffHeaderSize; offset + chunkHeaderSize <= bytes.size();) {
        const qsizetype start = offset + chunkHeaderSize;
        const qsizetype size = numberAt<quint32>(bytes, offset + 4);
        const Chunk chunk{start, size, bytes.sliced(start, std::min(size, bytes.size() - start))};
        // Before any format chunk, `wanted` sees a default Format with tag 0. A data chunk that it
        // turns down is skipped like any other chunk.
        if (bytes.sliced(offset).startsWith("data") && wanted(layout.format)) {
            layout.samples = chunk;
            return layout;
        }
        if (bytes.sliced(offset).startsWith("fmt ")) {
            if (chunk.data.size() >= 16)
                layout.format = readFormat(chunk.data);
            // The field lies 12 bytes into the chunk data, so at 8 + 12 = 20, and ends at 22. At
            // least 1, because trimWavToFrames divides by it.
            if (offset + 22 <= bytes.size())
                layout.blockAlign = std::max<qsizetype>(1, numberAt<quint16>(bytes, offset + 20));
        }
        // Chunks are padded to an even length: one of 5 bytes takes up 6.
        offset = start + size + size % 2;
    }
    return std::nullopt;
}

double amplitude(qint16 sample) {
    return sample / 32768.0;
}

double amplitude(float sample) {
    // One NaN or infinity would spoil the energy of its window and the sorting of the levels, so
    // it counts as silence.
    return std::isfinite(sample) ? sample : 0.0;
}

/// The level in dB of each complete window.
template <typename Sample>
std::vector<double> windowLevels(QByteArrayView data, qsizetype samplesPerWindow) {
    constexpr qsizetype sampleSize = sizeof(Sample);
    const qsizetype windowSize = samplesPerWindow * sampleSize;
    std::vector<double> levels;
    for (qsizetype start = 0; start + windowSize <= data.size(); start += windowSize) {
        double energy = 0;
        for (qsizetype offset = start; offset < start + windowSize; offset += sampleSize) {
            const double value = amplitude(numberAt<Sample>(data, offset));
            energy += value * value;
        }
        const double rms = std::sqrt(energy / static_cast<double>(samplesPerWindow));
        // The logarithm of 0 is minus infinity, so pure silence gets a fixed level.
        levels.push_back(rms > 0 ? 20 * std::log10(rms) : silenceDb);
    }
    return levels;
}

AudioStats judgeLevels(const VoiceGateConfig& config, Duration duration, std::vector<double> levels) {
    if (levels.empty())
        return {duration};
    std::ranges::sort(levels);
    // The level that a tenth of the windows lie below: of 50 sorted windows, the sixth quietest.
    const double noiseFloor = levels[levels.size() / 10];
    // With the normal gate, a noise floor of -50 dB gives -44, one of -70 gives -64 and is lifted
    // to -56, and one of -30 gives -24 and is held at -30.
    const double threshold =
        std::max(config.levelFloorDb, std::min(noiseFloor + config.marginDb, config.thresholdCapDb));
    // In sorted levels, the distance to the end is the number of windows at or above the
    // threshold.
    const auto voicedWindows = levels.end() - std::ranges::lower_bound(levels, threshold);
    return {duration, config.window * voicedWindows, levels.back(), noiseFloor};
}

} // namespace

QString AudioStats::toString() const {
    return QString::asprintf("audio %lldms voiced %lldms peak %.1fdB floor %.1fdB", inMilliseconds(duration),
                             inMilliseconds(voiced), peakDb, noiseFloorDb);
}

std::optional<AudioStats> measureSpeech(const VoiceGateConfig& config, const QByteArray& wav) {
    const auto layout = readLayout(wav);
    if (!layout)
        return std::nullopt;
    const Format& format = layout->format;
    if (format.channels < 1 || format.sampleRate < 1000 || !(format.isPcm16() || format.isFloat32()))
        return std::nullopt;

    // A header written before the recording ended declares no samples yet.
    const Chunk& chunk = layout->samples;
    // Such a recording is measured from the start of its data to the end of the file.
    const QByteArrayView data =
        chunk.declaredSize == 0 ? QByteArrayView(wav).sliced(chunk.start) : chunk.data;
    const qint64 samplesPerSecond = format.sampleRate * format.channels;
    // Counts the samples of all channels together: 20 ms of 16000 Hz mono are 320 samples, of
    // stereo 640.
    const qsizetype window = std::max<qsizetype>(1, samplesPerSecond * config.window / 1s);
    const qint64 count = data.size() / (format.bits / 8);
    return judgeLevels(config, Duration(1s) * count / samplesPerSecond,
                       format.isPcm16() ? windowLevels<qint16>(data, window)
                                        : windowLevels<float>(data, window));
}

QList<qint16> peakNormalize(QList<qint16> samples) {
    int peak = 0;
    // Read through as_const, because a mutable loop would detach the list and the caller could no
    // longer tell that nothing changed.
    for (const qint16 sample : std::as_const(samples))
        peak = std::max(peak, std::abs(sample));
    if (peak == 0 || peak >= targetPeak)
        return samples;
    // A peak of 10000 gets a gain of 2.32 and ends at 23198; a peak of 1000 would need 23.2, is
    // held to 15.85 and ends at 15849. Neither limit lets a sample overflow.
    const double gain = std::min(maximumGain, static_cast<double>(targetPeak) / peak);
    for (qint16& sample : samples)
        sample = static_cast<qint16>(qRound(sample * gain));
    return samples;
}

QByteArray normalizeWavPeak(const QByteArray& wav) {
    const auto layout = readLayout(wav, [](const Format& before) { return before.isRaisable(); });
    // A chunk that declares more than the file holds is left as it is.
    if (!layout || !layout->samples.isWhole())
        return wav;
    const Chunk& chunk = layout->samples;
    QList<qint16> samples(chunk.data.size() / 2);
    if (samples.isEmpty())
        return wav;
    qFromLittleEndian<qint16>(chunk.data.data(), samples.size(), samples.data());

    const QList<qint16> raised = peakNormalize(samples);
    if (raised.isSharedWith(samples))
        return wav;
    QByteArray result = wav;
    // Asking for mutable data detaches the copy, so the caller's bytes stay as they were.
    qToLittleEndian<qint16>(raised.constData(), raised.size(), result.data() + chunk.start);
    return result;
}

std::optional<QByteArray> trimWavToFrames(const QByteArray& wav) {
    const auto layout = readLayout(wav);
    if (!layout)
        return std::nullopt;
    const qsizetype start = layout->samples.start;
    // Everything after the start counts as samples, and a last partial frame is cut: with 4-byte
    // frames, 1003 bytes lose 3.
    QByteArray trimmed = wav.chopped((wav.size() - start) % layout->blockAlign);
    // The RIFF size leaves out its own 8 header bytes; the size of the data stands in the 4 bytes
    // before the samples.
    qToLittleEndian(static_cast<quint32>(trimmed.size() - chunkHeaderSize), trimmed.data() + 4);
    qToLittleEndian(static_cast<quint32>(trimmed.size() - start), trimmed.data() + start - 4);
    return trimmed;
}

} // namespace tovrin
