// The thresholds and the verdict that the checks on a recording and on its transcript share.
#pragma once

#include "toolkit/clock.h"
#include "toolkit/enum_names.h"

#include <QString>

#include <optional>

namespace tovrin {

struct VoiceGateConfig {
    Duration minRecording = 300ms;
    Duration minVoiced = 200ms;
    /// A lone "thank you" on less speech than this was invented.
    Duration shortThanksVoiced = 400ms;
    /// The speech threshold lies `marginDb` above the noise floor, held between the floor and the cap.
    double levelFloorDb = -56.0;
    double marginDb = 6.0;
    double thresholdCapDb = -30.0;
    Duration window = 20ms;
    double noSpeechProb = 0.6;
    double avgLogprob = -1.0;
    int minRepeats = 4;

    bool operator==(const VoiceGateConfig&) const = default;
};

constexpr VoiceGateConfig normalVoiceGate;
constexpr VoiceGateConfig whisperModeVoiceGate{.levelFloorDb = -66.0, .marginDb = 3.0};

enum class SpeechCancel {
    tooShort,
    noSpeechEnergy,
    empty,
    noSpeechProb,
    hallucination,
    promptEcho,
    repetition
};
constexpr auto enumNames(SpeechCancel) {
    return std::array{"tooShort",      "noSpeechEnergy", "empty",     "noSpeechProb",
                      "hallucination", "promptEcho",     "repetition"};
}

struct VoiceGateVerdict {
    /// The accepted text; empty on a cancel.
    QString text;
    /// None when the recording passes.
    std::optional<SpeechCancel> reason;
    std::optional<QString> detail;

    static VoiceGateVerdict cancel(SpeechCancel why, QString seen) { return {{}, why, std::move(seen)}; }

    QString toString() const;

    bool operator==(const VoiceGateVerdict&) const = default;
};

} // namespace tovrin
