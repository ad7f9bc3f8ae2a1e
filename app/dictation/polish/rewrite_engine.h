// Rewrites the selected text as the user's spoken instruction says.
#pragma once

#include "app/dictation/polish/chat_model.h"
#include "app/dictation/polish/rewrite_prompt.h"

namespace tovrin {

class BackendClient;

class RewriteEngine {
public:
    virtual ~RewriteEngine() = default;

    /// Empty when the model gave nothing. Fails after 30 s at the latest. The task may outlive the engine.
    virtual Task<QString> rewrite(RewriteRequest request) = 0;
};

/// With the user's own key.
class OpenAiRewriteEngine final : public RewriteEngine {
public:
    explicit OpenAiRewriteEngine(ChatModel model) : model_(std::move(model)) {}

    Task<QString> rewrite(RewriteRequest request) override;

private:
    ChatModel model_;
};

/// In managed mode.
class BackendRewriteEngine final : public RewriteEngine {
public:
    explicit BackendRewriteEngine(BackendClient& backend) : backend_(backend) {}

    Task<QString> rewrite(RewriteRequest request) override;

private:
    BackendClient& backend_;
};

} // namespace tovrin
