/*
 * This table decides which translation targets are offered; a missing code and an unknown one both
 * give none.
 */
#include "app/settings/translation.h"

#include "toolkit/text_map.h"

namespace tovrin {

std::optional<QString> translationLanguageName(const std::optional<QString>& code) {
    static const TextMap languageNames{
        {"ko", "Korean"},  {"en", "English"}, {"ja", "Japanese"}, {"zh", "Chinese"},
        {"es", "Spanish"}, {"fr", "French"},  {"de", "German"},   {"pt", "Portuguese"},
    };
    return code ? languageNames.find(*code) : std::nullopt;
}

} // namespace tovrin
