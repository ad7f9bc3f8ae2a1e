// One exchange with a language model over the chat-completions interface.
#pragma once

#include "app/dictation/polish/prompt.h"
#include "app/dictation/speech/openai_api.h"

namespace tovrin {

constexpr const char* defaultRefineModel = "gpt-5.4-mini";

struct ChatModel {
    OpenAiApi api;
    QString name = defaultRefineModel;

    /// The answer, untrimmed; none when the model refused, was cut off or said nothing.
    Task<std::optional<QString>> complete(QString engine, Prompt prompt, Duration timeout) const;
};

/// The least reasoning that the model allows; none for a model that doesn't take the parameter.
std::optional<QString> reasoningEffortFor(const QString& model);

std::optional<QString> parseChatCompletion(const Json& answer);

} // namespace tovrin
