// Measuring and preparing WAV recordings. Any bytes may be given.
#pragma once

#include "app/dictation/checks/voice_gate.h"
#include "toolkit/clock.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace tovrin {

constexpr double silenceDb = -120.0;

struct AudioStats {
    Duration duration{};
    Duration voiced{};
    double peakDb = silenceDb;
    double noiseFloorDb = silenceDb;

    QString toString() const;

    bool operator==(const AudioStats&) const = default;
};

/// None for anything but a WAV of 16-bit PCM or 32-bit float samples.
std::optional<AudioStats> measureSpeech(const VoiceGateConfig& config, const QByteArray& wav);

/// Raises the loudest sample to about -3 dB, by at most 24 dB. An unchanged list shares the input's data.
QList<qint16> peakNormalize(QList<qint16> samples);

/// `peakNormalize` on a 16-bit WAV. When nothing changed, the result `isSharedWith` the input.
QByteArray normalizeWavPeak(const QByteArray& wav);

/// Makes a valid WAV of one that is still being written.
std::optional<QByteArray> trimWavToFrames(const QByteArray& wav);

} // namespace tovrin
