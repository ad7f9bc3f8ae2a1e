/*
 * Reads a language's own name and flag from one table indexed by the enum's value, and matches
 * text to a language.
 */
#include "app/l10n/app_language.h"

namespace tovrin {
namespace {

struct LanguageLabel {
    const char* nativeName;
    const char* flagEmoji;
};

// Rows must follow the order of AppLanguage: a swapped pair still compiles, and a missing last row
// leaves null pointers.
constexpr std::array<LanguageLabel, languageOptions.size()> labels{{
    {"한국어", "🇰🇷"},
    {"English", "🇺🇸"},
    {"日本語", "🇯🇵"},
    {"中文", "🇨🇳"},
    {"Español", "🇪🇸"},
    {"Français", "🇫🇷"},
    {"Deutsch", "🇩🇪"},
    {"Português", "🇧🇷"},
}};

const LanguageLabel& labelOf(AppLanguage language) {
    return labels.at(static_cast<std::size_t>(language));
}

} // namespace

QString nativeName(AppLanguage language) {
    return labelOf(language).nativeName;
}

QString flagEmoji(AppLanguage language) {
    return labelOf(language).flagEmoji;
}

std::optional<AppLanguage> matchLanguageCode(const QString& text) {
    return enumByName<AppLanguage>(text.trimmed().toLower());
}

} // namespace tovrin
