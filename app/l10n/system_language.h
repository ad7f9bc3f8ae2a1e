// Which of the eight languages suits a locale of the system.
#pragma once

#include "app/l10n/app_language.h"

#include <QString>
#include <QStringView>

#include <array>

namespace tovrin {

/// QLocale would not do: it invents a country where none is given, and drops one it finds unlikely.
struct Locale {
    /// From a tag such as "zh-Hant-TW" or "nl_BE.UTF-8". The script plays no part; a withdrawn language
    /// or country code ("iw", "DD") becomes the one that replaced it.
    static Locale parse(const QString& tag);

    QString languageCode; ///< lower case
    QString countryCode;  ///< upper case; empty when there is none
    bool operator==(const Locale&) const = default;
};

/// "de", "en", "es", "fr", "ja", "ko", "pt", "zh": the order in which a locale's language is tested.
inline constexpr std::array<QStringView, 8> supportedLanguageCodes{u"de", u"en", u"es", u"fr",
                                                                   u"ja", u"ko", u"pt", u"zh"};
bool isSupported(const Locale& locale);
/// The locale of the option's language alone, without a country.
Locale localeOfLanguageOption(LanguageOption option);

/// The locale's own language, else that of its country, else English.
AppLanguage systemLanguage(const Locale& locale);

/// `systemLanguage` of the user's first preferred locale, which is read once.
AppLanguage platformLanguage();

} // namespace tovrin
