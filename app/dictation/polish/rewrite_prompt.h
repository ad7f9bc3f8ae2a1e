// The texts of a selection rewrite: what the model is asked, and what is kept of its answer.
#pragma once

#include "app/dictation/polish/prompt.h"

#include <optional>

namespace tovrin {

struct RewriteRequest {
    /// What the user said.
    QString instruction;
    /// The text before the cursor.
    std::optional<QString> before;
    QString selected;
    /// The application's name.
    std::optional<QString> app;

    bool operator==(const RewriteRequest&) const = default;
};

Prompt buildRewritePrompt(const RewriteRequest& request);

/// Takes off the code fence and the quotation marks that models put around an answer.
QString cleanModelOutput(const QString& output);

} // namespace tovrin
