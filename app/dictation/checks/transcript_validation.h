// Keeps what a speech engine invented from being pasted.
#pragma once

#include "app/dictation/checks/audio_checks.h"
#include "app/dictation/checks/voice_gate.h"
#include "app/dictation/speech/speech_engine.h"

#include <QList>
#include <QString>

#include <optional>

namespace tovrin {

/// Passes the cleaned transcript, or cancels it with the reason. Never fails.
VoiceGateVerdict validateTranscript(const VoiceGateConfig& config, const QString& transcript,
                                    const std::optional<QString>& prompt,
                                    const QList<TranscriptSegment>& segments,
                                    const std::optional<AudioStats>& stats);

bool isNoSpeechSegment(const VoiceGateConfig& config, const TranscriptSegment& segment);

/// The vocabulary list or the spelling hint, read back.
bool isPromptEcho(const QString& text, const QString& prompt);

/// The start of the text on one line, in double quotes.
QString quotedPreview(const QString& text);

} // namespace tovrin
