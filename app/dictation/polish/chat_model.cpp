/*
 * Sends a system and a user message to a chat model and takes the text out of the first choice of
 * its answer. The model's name also decides which reasoning effort goes with the request.
 */
#include "app/dictation/polish/chat_model.h"

#include "toolkit/text.h"

#include <QRegularExpression>

namespace tovrin {

Task<std::optional<QString>> ChatModel::complete(QString engine, Prompt prompt, Duration timeout) const {
    Json body = {{"model", name}};
    putIfSet(body, "reasoning_effort", reasoningEffortFor(name));
    body["messages"] = {
        {{"role", "system"}, {"content", prompt.system}},
        {{"role", "user"}, {"content", prompt.user}},
    };
    co_return parseChatCompletion(co_await api.postJson(engine, "/chat/completions", body, timeout));
}

// The first match wins, so the narrower pattern must stay ahead of the general one: "gpt-5-mini"
// gives "minimal", while "gpt-5.4-mini" has a dot after the 5 and falls through to "none".
// "gpt-4o" matches nothing.
std::optional<QString> reasoningEffortFor(const QString& model) {
    static const std::array<std::pair<QRegularExpression, QString>, 3> efforts{{
        {QRegularExpression(R"(^o\d)"), "low"},
        {QRegularExpression(R"(^gpt-5(-|\z))"), "minimal"},
        {QRegularExpression("^gpt-5"), "none"},
    }};
    for (const auto& [family, effort] : efforts) {
        if (model.toLower().contains(family))
            return effort;
    }
    return std::nullopt;
}

std::optional<QString> parseChatCompletion(const Json& answer) {
    const Json& choices = member(answer, "choices");
    if (!choices.is_array() || choices.empty())
        return std::nullopt;
    const Json& finishReason = member(choices.front(), "finish_reason");
    const Json& message = member(choices.front(), "message");
    // A null finish reason is accepted; any other than "stop", such as "length", discards the text
    // even if some arrived.
    const bool finished = finishReason.is_null() || finishReason == "stop";
    if (!finished || !member(message, "refusal").is_null())
        return std::nullopt;
    return nonBlank(asText(member(message, "content")));
}

} // namespace tovrin
