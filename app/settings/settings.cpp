/*
 * Turns the settings into JSON and back, and brings old files up to date. Reading starts from
 * given defaults and lays the stored keys over them. The two migrations then settle the program
 * and model paths for this machine. Edits pass through copyWith, which applies its rules after the
 * edit has run.
 */
#include "app/settings/settings.h"

#include "app/settings/local_engine_files.h"
#include "app/settings/translation.h"

namespace tovrin {
namespace {

// A model there belongs to another program, which may remove it at any time.
constexpr QStringView foreignDataFolder = u"/other-dictation-app/";

// The translation table decides: "ja" is kept, while a code it lacks becomes none.
std::optional<QString> offeredTranslation(const std::optional<QString>& code) {
    return translationLanguageName(code) ? code : std::nullopt;
}

// Null and the name "focus" count as signature; any other value, even one that is not text, gives
// mini.
ManagedCallModel managedCallModelFromJson(const Json& value) {
    const bool isSignature = value.is_null() || value == "signature" || value == "focus";
    return isSignature ? ManagedCallModel::signature : ManagedCallModel::mini;
}

// The bundle paths are compared by their ends, so the application may have stood in any folder.
// The Homebrew path has to match whole.
bool wasStandardExecutable(const QString& path) {
    return path == "/opt/homebrew/bin/whisper-cli" ||
           path.endsWith("/Tovrin.app/Contents/MacOS/whisper-cli") ||
           path.endsWith("/Brisko.app/Contents/MacOS/whisper-cli");
}

} // namespace

Settings Settings::copyWith(const std::function<void(Settings&)>& edit) const {
    Settings copy = *this;
    // The edit has to run before the rules below; the other way round it could bring back a
    // translation target that is not offered.
    edit(copy);
    copy.translateTo = offeredTranslation(copy.translateTo);
    // Carried for other builds: they keep what the file held.
    copy.callTurnMode = callTurnMode;
    // Taken from this object, so whatever the edit did to these fields is undone.
    copy.callPermissionsAsked = callPermissionsAsked;
    copy.callBargeIn = callBargeIn;
    copy.primaryMode = primaryMode;
    copy.pipStandby = pipStandby;
    copy.standbyMethod = standbyMethod;
    copy.pipOfferSeen = pipOfferSeen;
    return copy;
}

Settings Settings::copyWithEngine(const std::function<void(EngineSettings&)>& edit) const {
    // The engine's edit runs inside the outer copyWith, so the rules there hold for this copy too.
    return copyWith([&](Settings& copy) { copy.engine = engine.copyWith(edit); });
}

// A key left out at its default must read back as that same value: settingsFromJson turns a
// missing standbyMethod into "background" and a missing appearance into "dark". Changing one of
// these defaults means changing both functions.
Json Settings::toJson() const {
    const Settings defaults;
    Json object;
    object["engine"] = engine.toJson();
    object["toneRules"] = toneRules.toJson();
    object["dictionary"] = dictionary.toJson();
    object["holdKeyCode"] = holdKeyCode;
    object["language"] = language;
    object["whisperMode"] = whisperMode;
    putIfSet(object, "aiConsent", aiConsent);
    putIfSet(object, "translateTo", translateTo);
    object["hotkeyTested"] = hotkeyTested;
    object["autoTerms"] = autoTerms;
    object["managedCallModel"] = nameOf(managedCallModel);
    object["callTurnMode"] = nameOf(callTurnMode);
    putUnless(object, "callPermissionsAsked", callPermissionsAsked, false);
    object["onboardingDone"] = onboardingDone;
    object["soundEffects"] = soundEffects;
    object["callBargeIn"] = callBargeIn;
    object["primaryMode"] = nameOf(primaryMode);
    putUnless(object, "guideVoiceMuted", guideVoiceMuted, false);
    object["appLanguage"] = appLanguage;
    putUnless(object, "pipStandby", pipStandby, false);
    putUnless(object, "standbyMethod", standbyMethod, defaults.standbyMethod);
    putUnless(object, "pipOfferSeen", pipOfferSeen, false);
    object["launchAtLogin"] = launchAtLogin;
    putUnless(object, "appearance", appearance, defaults.appearance);
    putIfSet(object, "resumeAt", resumeAt);
    return object;
}

Settings defaultSettings(const std::optional<QString>& whisperExecutable,
                         const std::optional<QString>& whisperModelPath) {
    return {.engine = {.whisperModelPath = whisperModelPath, .whisperExecutable = whisperExecutable}};
}

Settings freshSettings() {
    // With nothing configured, only the default model path is tried, and the model stays unset
    // unless that file has exactly the default size.
    return defaultSettings(defaultWhisperCliPath(), pickModelFile(std::nullopt, defaultModelFilePath()));
}

Settings settingsFromJson(const Json& object, const Settings& defaults) {
    const auto at = [&](const char* key) -> const Json& { return member(object, key); };
    // The flag's present value is the fallback, so reading two keys into one flag lets the later
    // key win.
    const auto readFlag = [&](const char* key, bool& flag) { flag = typedBool(at(key)).value_or(flag); };

    Settings read = defaults;
    // A stored engine replaces the default one whole, program path included. Where the file names
    // no program, migrateWhisperExecutable puts the standard one back.
    if (at("engine").is_object())
        read.engine = migrateEngineSettings(engineSettingsFromJson(at("engine")));
    if (at("toneRules").is_object())
        read.toneRules = ToneRules::fromJson(at("toneRules"));
    if (at("dictionary").is_object())
        read.dictionary = Dictionary::fromJson(at("dictionary"));
    read.holdKeyCode = typedInteger(at("holdKeyCode")).value_or(read.holdKeyCode);
    read.language = typedText(at("language")).value_or(read.language);
    // Unlike the flags below, this one does not fall back to `defaults`.
    read.whisperMode = isTrue(at("whisperMode"));
    read.aiConsent = asText(at("aiConsent"));
    read.translateTo = offeredTranslation(asText(at("translateTo")));
    read.autoTerms = typedTextList(at("autoTerms")).value_or(QStringList());
    read.managedCallModel = managedCallModelFromJson(at("managedCallModel"));
    read.callTurnMode = enumByName(asText(at("callTurnMode")), read.callTurnMode);
    read.primaryMode = enumByName(asText(at("primaryMode")), read.primaryMode);
    read.appLanguage = typedText(at("appLanguage")).value_or(read.appLanguage);
    // An unknown name becomes "background" here and "dark" below, so the fields hold only names
    // the program knows.
    read.standbyMethod = at("standbyMethod") == "pip" ? "pip" : "background";
    read.appearance = at("appearance") == "light"    ? "light"
                      : at("appearance") == "system" ? "system"
                                                     : "dark";
    read.resumeAt = typedText(at("resumeAt"));

    readFlag("hotkeyTested", read.hotkeyTested);
    // Files from before there was a first-run flow count a tested key as having been through it.
    readFlag("hotkeyTested", read.onboardingDone);
    // Has to come after the line above: a file with hotkeyTested true and onboardingDone false
    // ends with false.
    readFlag("onboardingDone", read.onboardingDone);
    readFlag("callPermissionsAsked", read.callPermissionsAsked);
    readFlag("soundEffects", read.soundEffects);
    readFlag("callBargeIn", read.callBargeIn);
    readFlag("guideVoiceMuted", read.guideVoiceMuted);
    readFlag("pipStandby", read.pipStandby);
    readFlag("pipOfferSeen", read.pipOfferSeen);
    readFlag("launchAtLogin", read.launchAtLogin);
    return read;
}

// With `custom` false, a stored "/opt/homebrew/bin/whisper-cli" becomes `standard`; with `custom`
// true it stays. Any other full path is kept either way.
Settings migrateWhisperExecutable(Settings settings, bool custom, const std::optional<QString>& standard) {
    const QString stored = settings.engine.whisperExecutable.value_or("");
    // A bare name says nothing about a place, so it is replaced even when `custom` is set.
    const bool isBare = stored.isEmpty() || stored == "whisper-cli" || stored == "whisper-cli.exe";
    if (isBare || (!custom && wasStandardExecutable(stored)))
        settings.engine.whisperExecutable = standard;
    // Whisper is selected whatever engine the file held.
    settings.engine.stt = SttEngineId::whisper;
    return settings;
}

Settings migrateWhisperModelPath(Settings settings) {
    auto& path = settings.engine.whisperModelPath;
    // Dropped before the test below, because a model in that folder could well pass it.
    if (path && path->contains(foreignDataFolder))
        path.reset();
    // `path` refers into `settings`, so this sets the returned value; it becomes none when neither
    // file is usable.
    path = pickModelFile(path, defaultModelFilePath());
    return settings;
}

} // namespace tovrin
