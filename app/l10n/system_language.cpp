/*
 * Turns a locale tag into a language code and a country code, and these into one of the interface
 * languages. Parsing brings both codes into one case and replaces withdrawn ones, so that later
 * comparisons can be exact. The choice tries the language first, then the country, and ends at
 * English, so it gives a result for unreadable input too.
 */
#include "app/l10n/system_language.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <utility>

namespace tovrin {
namespace {

// One space between countries: the list is split there and whole entries are compared.
constexpr std::pair<AppLanguage, QStringView> regionLanguageMap[] = {
    {AppLanguage::ko, u"KR"},
    {AppLanguage::ja, u"JP"},
    {AppLanguage::zh, u"CN TW HK SG MO"},
    {AppLanguage::es, u"ES MX AR CO CL PE VE EC GT CU BO DO HN PY SV NI CR PA UY"},
    {AppLanguage::fr, u"FR BE LU MC SN CI"},
    {AppLanguage::de, u"DE AT CH LI"},
    {AppLanguage::pt, u"BR PT AO MZ"},
};

// The withdrawn three-letter codes are left out: none of them becomes one of the eight languages, so they
// could change no more than the text of an error.
constexpr std::pair<QStringView, QStringView> deprecatedLanguageSubtags[] = {
    {u"in", u"id"}, {u"iw", u"he"}, {u"ji", u"yi"}, {u"jw", u"jv"}, {u"mo", u"ro"},
};

constexpr std::pair<QStringView, QStringView> deprecatedRegionSubtags[] = {
    {u"BU", u"MM"}, {u"DD", u"DE"}, {u"FX", u"FR"}, {u"TP", u"TL"}, {u"YD", u"YE"}, {u"ZR", u"CD"},
};

template <std::size_t size>
QString preferred(const QString& code, const std::pair<QStringView, QStringView> (&table)[size]) {
    // The comparison is exact, so callers bring the code into the table's case first.
    for (const auto& [deprecated, replacement] : table) {
        if (code == deprecated)
            return replacement.toString();
    }
    return code;
}

std::optional<AppLanguage> regionLanguage(QStringView country) {
    for (const auto& [language, countries] : regionLanguageMap) {
        if (countries.split(u' ').contains(country))
            return language;
    }
    return std::nullopt;
}

} // namespace

Locale Locale::parse(const QString& tag) {
    // Takes the language, skips a four-letter script and takes a two-letter country. The
    // look-ahead keeps the start of a longer part from passing as a country: "zh-yue" gives no
    // country, not "YU".
    static const QRegularExpression form("^([a-z]+)(?:[-_][a-z]{4})?(?:[-_]([a-z]{2})(?![a-z]))?",
                                         QRegularExpression::CaseInsensitiveOption);
    // Without a match both captures are empty, and systemLanguage then gives English.
    const QRegularExpressionMatch match = form.match(tag);
    return {preferred(match.captured(1).toLower(), deprecatedLanguageSubtags),
            preferred(match.captured(2).toUpper(), deprecatedRegionSubtags)};
}

bool isSupported(const Locale& locale) {
    return std::ranges::find(supportedLanguageCodes, locale.languageCode) != supportedLanguageCodes.end();
}

Locale localeOfLanguageOption(LanguageOption option) {
    return {nameOf(option.language), {}};
}

AppLanguage systemLanguage(const Locale& locale) {
    // The language wins over the country: "en-KR" gives English, while "nl-BE" is decided by BE
    // and gives French.
    if (const auto language = matchLanguageCode(locale.languageCode))
        return *language;
    // A Locale need not come from parse, so the country is put right again here: "dd" becomes DE
    // and gives German.
    return regionLanguage(preferred(locale.countryCode.toUpper(), deprecatedRegionSubtags))
        .value_or(AppLanguage::en);
}

AppLanguage platformLanguage() {
    static const AppLanguage language =
        systemLanguage(Locale::parse(QLocale::system().uiLanguages().value(0)));
    return language;
}

} // namespace tovrin
