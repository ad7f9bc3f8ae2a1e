// Which engines serve for speech, polishing, voice and calls.
#pragma once

#include "toolkit/enum_names.h"
#include "toolkit/json.h"

#include <functional>

namespace tovrin {

enum class SttEngineId { whisper, system };
constexpr auto enumNames(SttEngineId) {
    return std::array{"whisper", "system"};
}

enum class RefineEngineId { noop, anthropic, gemini, openai };
constexpr auto enumNames(RefineEngineId) {
    return std::array{"noop", "anthropic", "gemini", "openai"};
}

enum class TtsEngineId { system, gemini, elevenlabs };
constexpr auto enumNames(TtsEngineId) {
    return std::array{"system", "gemini", "elevenlabs"};
}

enum class CallEngineId { gptLive, cascade, openaiRealtime, geminiLive };
constexpr auto enumNames(CallEngineId) {
    return std::array{"gptLive", "cascade", "openaiRealtime", "geminiLive"};
}

enum class ChatEngineId { anthropic, gemini, openai };
constexpr auto enumNames(ChatEngineId) {
    return std::array{"anthropic", "gemini", "openai"};
}

enum class VoiceGender { female, male };
constexpr auto enumNames(VoiceGender) {
    return std::array{"female", "male"};
}

struct EngineSettings {
    SttEngineId stt = SttEngineId::whisper;
    std::optional<QString> whisperModelPath;
    std::optional<QString> whisperExecutable;
    /// `noop` turns polishing off.
    RefineEngineId refine = RefineEngineId::openai;
    std::optional<QString> refineModel;
    std::optional<QString> refineBaseUrl;
    VoiceGender voiceGender = VoiceGender::female;
    std::optional<QString> callVoice;

    // Not used here; kept so that they survive a save.
    TtsEngineId tts = TtsEngineId::system;
    std::optional<QString> ttsModel;
    std::optional<QString> ttsVoice;
    CallEngineId call = CallEngineId::gptLive;
    std::optional<QString> callModel;
    ChatEngineId chat = ChatEngineId::anthropic;
    std::optional<QString> chatModel;
    std::optional<QString> chatBaseUrl;
    std::int64_t callEndSilenceMs = 600;
    std::int64_t callPlayerBufferMs = 200;

    /// A copy changed by `edit`. A text that it sets is trimmed, and cleared when nothing is left; the
    /// fields that are only carried keep their values.
    EngineSettings copyWith(const std::function<void(EngineSettings&)>& edit) const;
    Json toJson() const;

    bool operator==(const EngineSettings&) const = default;
};

/// Fails with a `TypeError`.
EngineSettings engineSettingsFromJson(const Json& object);

/// Takes engines that are no longer offered back to those that are.
EngineSettings migrateEngineSettings(EngineSettings engine);

} // namespace tovrin
