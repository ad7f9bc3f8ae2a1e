/*
 * Reads, writes, edits and migrates the engine choices. Reading and `copyWith` walk the optional
 * texts through the table `textFields`, while `toJson` names each key itself, so a new text field
 * has to be added in both places. Migration is a separate step that reading does not take.
 */
#include "app/settings/engine_settings.h"

#include "toolkit/text.h"

namespace tovrin {
namespace {

// Ties a JSON key to the member that holds its value, so that one loop can serve all the texts.
struct TextField {
    const char* key;
    std::optional<QString> EngineSettings::*field;
};

constexpr TextField textFields[] = {
    {"whisperModelPath", &EngineSettings::whisperModelPath},
    {"whisperExecutable", &EngineSettings::whisperExecutable},
    {"refineModel", &EngineSettings::refineModel},
    {"refineBaseUrl", &EngineSettings::refineBaseUrl},
    {"ttsModel", &EngineSettings::ttsModel},
    {"ttsVoice", &EngineSettings::ttsVoice},
    {"chatModel", &EngineSettings::chatModel},
    {"chatBaseUrl", &EngineSettings::chatBaseUrl},
    {"callModel", &EngineSettings::callModel},
    {"callVoice", &EngineSettings::callVoice},
};

} // namespace

EngineSettings EngineSettings::copyWith(const std::function<void(EngineSettings&)>& edit) const {
    EngineSettings copy = *this;
    edit(copy);
    // Carried for other builds: they keep what the file held.
    copy.chat = chat;
    // Put back before the loop below, where they then count as unchanged and are not trimmed.
    copy.chatModel = chatModel;
    copy.chatBaseUrl = chatBaseUrl;
    copy.callEndSilenceMs = callEndSilenceMs;
    copy.callPlayerBufferMs = callPlayerBufferMs;
    for (const auto& [key, field] : textFields) {
        // Only a text that `edit` changed is tidied: " x " becomes "x" and blanks become none. An
        // untouched one keeps even its outer spaces.
        if (copy.*field != this->*field)
            copy.*field = trimmedOrNone(copy.*field);
    }
    return copy;
}

Json EngineSettings::toJson() const {
    const EngineSettings defaults;
    Json object;
    object["stt"] = nameOf(stt);
    putIfSet(object, "whisperModelPath", whisperModelPath);
    putIfSet(object, "whisperExecutable", whisperExecutable);
    object["refine"] = nameOf(refine);
    putIfSet(object, "refineModel", refineModel);
    putIfSet(object, "refineBaseUrl", refineBaseUrl);
    object["tts"] = nameOf(tts);
    putIfSet(object, "ttsModel", ttsModel);
    putIfSet(object, "ttsVoice", ttsVoice);
    object["call"] = nameOf(call);
    object["chat"] = nameOf(chat);
    putIfSet(object, "chatModel", chatModel);
    putIfSet(object, "chatBaseUrl", chatBaseUrl);
    putIfSet(object, "callModel", callModel);
    putIfSet(object, "callVoice", callVoice);
    putUnless(object, "voiceGender", nameOf(voiceGender), nameOf(defaults.voiceGender));
    // Left out at its default: 600 is not written, and reading the missing key gives 600 again.
    putUnless(object, "callEndSilenceMs", callEndSilenceMs, defaults.callEndSilenceMs);
    putUnless(object, "callPlayerBufferMs", callPlayerBufferMs, defaults.callPlayerBufferMs);
    return object;
}

EngineSettings engineSettingsFromJson(const Json& object) {
    const auto word = [&](const char* key) { return asText(member(object, key)); };
    const auto number = [&](const char* key) { return typedTruncated(member(object, key)); };

    EngineSettings engine;
    // A missing or unknown name gives `system`, although a fresh `EngineSettings` starts with
    // `whisper`.
    engine.stt = enumByName(word("stt"), SttEngineId::system);
    // A missing key keeps the default, `openai`, but a name that is present and unknown turns
    // polishing off.
    if (object.contains("refine"))
        engine.refine = enumByName(word("refine"), RefineEngineId::noop);
    engine.tts = enumByName(word("tts"), engine.tts);
    engine.call = enumByName(word("call"), engine.call);
    engine.chat = enumByName(word("chat"), engine.chat);
    engine.voiceGender = enumByName(word("voiceGender"), engine.voiceGender);
    for (const auto& [key, field] : textFields)
        engine.*field = typedText(member(object, key));
    engine.callEndSilenceMs = number("callEndSilenceMs").value_or(engine.callEndSilenceMs);
    engine.callPlayerBufferMs = number("callPlayerBufferMs").value_or(engine.callPlayerBufferMs);
    return engine;
}

EngineSettings migrateEngineSettings(EngineSettings engine) {
    // Polishing that is off stays off. `openai` takes this branch too, so its model and base URL
    // are cleared as well.
    if (engine.refine != RefineEngineId::noop) {
        engine.refine = RefineEngineId::openai;
        engine.refineModel = engine.refineBaseUrl = std::nullopt;
    }
    if (engine.call != CallEngineId::gptLive) {
        engine.call = CallEngineId::gptLive;
        // The model and voice were chosen for the engine that is left behind. With `gptLive`
        // already set, both are kept.
        engine.callModel = engine.callVoice = std::nullopt;
    }
    if (engine.tts != TtsEngineId::system) {
        engine.tts = TtsEngineId::system;
        engine.ttsModel = engine.ttsVoice = std::nullopt;
    }
    return engine;
}

} // namespace tovrin
