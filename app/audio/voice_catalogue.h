// The voices in which the product can talk: which one the settings mean, its name and its sample.
#pragma once

#include "app/l10n/localizations.h"
#include "app/settings/engine_settings.h"

#include <optional>
#include <vector>

namespace tovrin {

struct Voice {
    QString id;
    VoiceGender gender = VoiceGender::female;
    bool isDefault = false;

    bool operator==(const Voice&) const = default;
};

std::optional<Voice> voiceById(const QString& id);
Voice defaultVoiceFor(VoiceGender gender);
/// The gender's voices besides its default, in the order in which they are shown.
std::vector<Voice> otherVoicesFor(VoiceGender gender);

/// The stored voice, whatever the stored gender; that gender's default when there is no such voice.
Voice callVoiceOf(const EngineSettings& engine);
/// The guide speaks only in the default voices.
QString guideVoiceIdOf(const EngineSettings& engine);

QString capitalize(const QString& text);
QString voiceDisplayName(LanguageOption option, const QString& id);
QString voiceTagline(const Voice& voice, const AppLocalizations& texts);

/// Clips are spoken in Korean and English only: "ko" for Korean, "en" for every other language.
QString guideVoiceLanguage(LanguageOption option);

QString guideClipAssetPath(const QString& language, const QString& voiceId, const QString& clip);
QString voicePreviewPath(const QString& language, const QString& id);
QString voiceSamplePath(const Voice& voice, LanguageOption option);

} // namespace tovrin
