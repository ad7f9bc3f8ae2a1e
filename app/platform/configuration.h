// Addresses and identifiers that a build sets and the environment may override.
#pragma once

#include <QString>

namespace tovrin::configuration {

/// Empty when there is no managed mode.
QString backendBaseUrl();
QString openAiBaseUrl();
QString modelUrl();
QString modelSha256();
QString googleClientId();
/// Google asks a desktop client for this, though a program that is handed out can keep no secret.
QString googleClientSecret();
QString googleServerClientId();
/// Followed by a language code.
QString privacyPageBase();
QString agentsMdUrl();

} // namespace tovrin::configuration
