// The prompt of a polish: rules and the user's settings in the system text, all that came from outside in
// the user text.
#pragma once

#include "app/backend/refine_kit.h"
#include "app/dictation/polish/prompt.h"
#include "app/settings/dictionary.h"
#include "app/settings/tone_rules.h"

namespace tovrin {

Prompt buildPolishPrompt(const QString& transcript, const DictationContext& context, const ToneProfile& tone,
                         const Dictionary& dictionary, const RefineKit& kit,
                         const std::optional<QString>& translateTo);

} // namespace tovrin
