// The languages that a dictation can be translated into.
#pragma once

#include <QString>

#include <optional>

namespace tovrin {

/// "Japanese" for "ja"; none for a language that is not offered.
std::optional<QString> translationLanguageName(const std::optional<QString>& code);

} // namespace tovrin
