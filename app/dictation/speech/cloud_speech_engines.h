// The speech engines of the phone keyboard. The desktop never builds them.
#pragma once

#include "app/dictation/speech/openai_api.h"
#include "app/dictation/speech/speech_engine.h"

namespace tovrin {

class BackendClient;

/// With the user's own key.
class OpenAiSpeechEngine final : public PromptableSpeechEngine {
public:
    explicit OpenAiSpeechEngine(OpenAiApi api) : api_(std::move(api)) {}

    Task<QString> transcribe(QString audioPath, QString language, std::optional<QString> prompt) override;

private:
    OpenAiApi api_;
};

/// In managed mode, where it draws on the dictation allowance.
class BackendSpeechEngine final : public PromptableSpeechEngine {
public:
    explicit BackendSpeechEngine(BackendClient& backend) : backend_(backend) {}

    Task<QString> transcribe(QString audioPath, QString language, std::optional<QString> prompt) override;

private:
    BackendClient& backend_;
};

} // namespace tovrin
