// The one record of the user's choices, and its form in settings.json.
#pragma once

#include "app/settings/dictionary.h"
#include "app/settings/engine_settings.h"
#include "app/settings/tone_rules.h"

namespace tovrin {

enum class ManagedCallModel { mini, signature };
constexpr auto enumNames(ManagedCallModel) {
    return std::array{"mini", "signature"};
}

enum class TurnMode { automatic, radio };
constexpr auto enumNames(TurnMode) {
    return std::array{"auto", "radio"};
}

enum class PrimaryMode { dictation, call, both };
constexpr auto enumNames(PrimaryMode) {
    return std::array{"dictation", "call", "both"};
}

/// A change is a copy made with `copyWith` and handed to `AppController::applySettings`.
struct Settings {
    EngineSettings engine;
    ToneRules toneRules;
    Dictionary dictionary;
    /// A macOS virtual key code on every platform; 61 is right Option.
    std::int64_t holdKeyCode = 61;
    /// The language spoken.
    QString language = "ko";
    bool whisperMode = false;
    /// "granted" or "declined"; none until the user was asked.
    std::optional<QString> aiConsent;
    std::optional<QString> translateTo;
    bool hotkeyTested = false;
    /// The dictionary's terms that were learned rather than typed.
    QStringList autoTerms;
    bool onboardingDone = false;
    bool soundEffects = true;
    bool guideVoiceMuted = false;
    /// The language of the user interface, or "system".
    QString appLanguage = "system";
    bool launchAtLogin = true;
    /// "dark", "light" or "system".
    QString appearance = "dark";
    /// Where the first-run flow goes on.
    std::optional<QString> resumeAt;

    // Not used here; kept so that they survive a save.
    ManagedCallModel managedCallModel = ManagedCallModel::signature;
    TurnMode callTurnMode = TurnMode::radio;
    bool callPermissionsAsked = false;
    bool callBargeIn = true;
    PrimaryMode primaryMode = PrimaryMode::both;
    bool pipStandby = false;
    QString standbyMethod = "background";
    bool pipOfferSeen = false;

    bool aiConsentGranted() const { return aiConsent == "granted"; }

    /// A copy changed by `edit`. A translation target that is not offered becomes none; the fields that
    /// are only carried keep their values.
    Settings copyWith(const std::function<void(Settings&)>& edit) const;
    /// A copy whose engine is `engine.copyWith(edit)`.
    Settings copyWithEngine(const std::function<void(EngineSettings&)>& edit) const;
    Json toJson() const;

    bool operator==(const Settings&) const = default;
};

Settings defaultSettings(const std::optional<QString>& whisperExecutable,
                         const std::optional<QString>& whisperModelPath);
/// The defaults, with the speech program and model that are on this machine now.
Settings freshSettings();

/// Fails with a `TypeError`.
Settings settingsFromJson(const Json& object, const Settings& defaults);

/// Keeps a program of the user's choice; a path that was once the standard one becomes today's.
Settings migrateWhisperExecutable(Settings settings, bool custom, const std::optional<QString>& standard);
/// Drops a model path that no longer leads to a model of ours.
Settings migrateWhisperModelPath(Settings settings);

} // namespace tovrin
