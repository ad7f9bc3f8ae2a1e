// The eight languages of the user interface.
#pragma once

#include "toolkit/enum_names.h"

#include <QString>

#include <array>
#include <optional>

namespace tovrin {

/// In the order of every list the user sees. `nameOf` gives the language code.
enum class AppLanguage { ko, en, ja, zh, es, fr, de, pt };
constexpr auto enumNames(AppLanguage) {
    return std::array{"ko", "en", "ja", "zh", "es", "fr", "de", "pt"};
}

/// The language's name for itself.
QString nativeName(AppLanguage language);
QString flagEmoji(AppLanguage language);

/// The language whose code the text is, whatever its case and the white space around it.
std::optional<AppLanguage> matchLanguageCode(const QString& text);

struct LanguageOption {
    AppLanguage language = AppLanguage::en;
    bool operator==(const LanguageOption&) const = default;
};

inline constexpr auto languageOptions = [] {
    std::array<LanguageOption, enumValues<AppLanguage>().size()> options;
    for (const AppLanguage language : enumValues<AppLanguage>())
        options[static_cast<std::size_t>(language)] = {language};
    return options;
}();

} // namespace tovrin
