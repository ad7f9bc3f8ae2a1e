#include "app/l10n/system_language.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <utility>

namespace tovrin {
namespace {

constexpr std::pair<AppLanguage, QStringView> regionLanguageMap[] = {
    {AppLanguage::ko, u"KR"},
    {AppLanguage::ja, u"JP"},
    {AppLanguage::zh, u"CN TW HK SG MO"},
    {AppLanguage::es, u"ES MX AR CO CL PE VE EC GT CU BO DO HN PY SV NI CR PA UY"},
    {AppLanguage::fr, u"FR BE LU MC SN CI"},
    {AppLanguage::de, u"DE AT CH LI"},
    {AppLanguage::pt, u"BR PT AO MZ"},
};

constexpr std::pair<QStringView, QStringView> deprecatedRegionSubtags[] = {
    {u"BU", u"MM"}, {u"DD", u"DE"}, {u"FX", u"FR"}, {u"TP", u"TL"}, {u"YD", u"YE"}, {u"ZR", u"CD"},
};

QStringView preferredRegion(QStringView country) {
    for (const auto& [deprecated, preferred] : deprecatedRegionSubtags) {
        if (country == deprecated)
            return preferred;
    }
    return country;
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
    static const QRegularExpression form("^([a-z]+)(?:[-_][a-z]{4})?(?:[-_]([a-z]{2})(?![a-z]))?",
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = form.match(tag);
    return {match.captured(1).toLower(), match.captured(2).toUpper()};
}

AppLanguage systemLanguage(const Locale& locale) {
    if (const auto language = matchLanguageCode(locale.languageCode))
        return *language;
    return regionLanguage(preferredRegion(locale.countryCode)).value_or(AppLanguage::en);
}

AppLanguage platformLanguage() {
    static const AppLanguage language =
        systemLanguage(Locale::parse(QLocale::system().uiLanguages().value(0)));
    return language;
}

} // namespace tovrin
