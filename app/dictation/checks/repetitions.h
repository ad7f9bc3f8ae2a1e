// Undoing the loops in which a speech engine says one thing over and over.
#pragma once

#include "app/dictation/checks/voice_gate.h"

#include <QString>

#include <optional>

namespace tovrin {

/// The text with each looped phrase said once; none when loops are half of it or more.
std::optional<QString> collapseRepetitions(const VoiceGateConfig& config, const QString& text);

} // namespace tovrin
