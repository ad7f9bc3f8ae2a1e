/*
 * Looks up each setting in the environment at every call, falling back to the value built into the
 * program.
 */
#include "app/platform/configuration.h"

#include "built_in_configuration.h"

// The name serves twice, as the variable's name and as the macro holding the built-in value. A
// variable set to nothing still overrides that value.
#define CONFIGURED(name) qEnvironmentVariable(#name, QString::fromUtf8(name)).trimmed()

namespace tovrin::configuration {

QString backendBaseUrl() {
    return CONFIGURED(TOVRIN_BACKEND_URL);
}

QString openAiBaseUrl() {
    return CONFIGURED(TOVRIN_OPENAI_BASE_URL);
}

QString modelUrl() {
    return CONFIGURED(TOVRIN_MODEL_URL);
}

QString modelSha256() {
    return CONFIGURED(TOVRIN_MODEL_SHA256);
}

QString googleClientId() {
    return CONFIGURED(TOVRIN_GOOGLE_CLIENT_ID);
}

QString googleClientSecret() {
    return CONFIGURED(TOVRIN_GOOGLE_CLIENT_SECRET);
}

QString googleServerClientId() {
    return CONFIGURED(TOVRIN_GOOGLE_SERVER_CLIENT_ID);
}

QString privacyPageBase() {
    return CONFIGURED(TOVRIN_PRIVACY_URL);
}

QString agentsMdUrl() {
    return CONFIGURED(TOVRIN_AGENTS_MD_URL);
}

} // namespace tovrin::configuration
