// The prompt that tells a speech engine how the user's words are spelled.
#pragma once

#include "app/settings/dictation_context.h"
#include "app/settings/dictionary.h"

#include <QString>

#include <optional>

namespace tovrin {

qsizetype estimatePromptTokens(const QString& text);

/// A vocabulary list and, unless the field is secure, the end of the text before the cursor.
std::optional<QString> buildTranscriptionPrompt(const DictationContext& context, const Dictionary& dictionary,
                                                const QString& language);

} // namespace tovrin
