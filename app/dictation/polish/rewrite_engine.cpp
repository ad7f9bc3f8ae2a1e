/*
 * Sends a rewrite request either straight to the chat model or through the backend, with the same
 * time limit and the same cleaning of the answer.
 */
#include "app/dictation/polish/rewrite_engine.h"

#include "app/backend/backend_client.h"
#include "toolkit/text.h"

namespace tovrin {
namespace {

constexpr Duration rewriteTimeout = 30s;

} // namespace

Task<QString> OpenAiRewriteEngine::rewrite(RewriteRequest request) {
    const auto content =
        co_await model_.complete("openai-rewrite", buildRewritePrompt(request), rewriteTimeout);
    // A missing answer becomes empty text here, not an error as in OpenAiRefiner.
    co_return cleanModelOutput(content.value_or(QString()));
}

Task<QString> BackendRewriteEngine::rewrite(RewriteRequest request) {
    // The selection is always sent, while the text before it and the application are left out when
    // blank.
    Json context = {{"selected", request.selected}};
    putIfSet(context, "before", nonBlank(request.before));
    putIfSet(context, "app", nonBlank(request.app));
    auto answer = backend_.refine(context, request.instruction, {.mode = "rewrite"});
    // The limit runs on the backend's own clock.
    co_return cleanModelOutput(co_await withTimeout(backend_.clock(), rewriteTimeout, std::move(answer)));
}

} // namespace tovrin
