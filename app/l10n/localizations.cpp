/*
 * Keeps one current language for the process and hands out the texts that belong to it.
 * applyLanguageSetting turns the setting into a language, stores it and takes Qt's own texts
 * along. A view can carry a language of its own as a dynamic property, which is looked for from
 * the view up through its parents before the current language is used.
 */
#include "app/l10n/localizations.h"

#include "app/l10n/toolkit_translations.h"
#include "toolkit/errors.h"

#include <QObject>
#include <QVariant>

namespace tovrin {
namespace {

constexpr const char* scopeProperty = "localizationScope";

AppLanguage currentLanguage = AppLanguage::ko;

} // namespace

const AppLocalizations& currentLocalizations() {
    return lookupAppLocalizations(currentLanguage);
}

QString localizedAppName() {
    return currentLocalizations().appName();
}

const AppLocalizations& lookupAppLocalizations(const Locale& locale) {
    // The supported codes are the names of AppLanguage in another order, so the optional below
    // holds a value.
    if (isSupported(locale))
        return lookupAppLocalizations(*enumByName<AppLanguage>(locale.languageCode));
    const QString name = locale.languageCode + (locale.countryCode.isEmpty() ? "" : "_") + locale.countryCode;
    throw Error("AppLocalizations.delegate failed to load unsupported locale \"" + name +
                "\". Please report this, with the list of catalogues that the generator was given.");
}

LanguageOption resolveLanguageSetting(const QString& setting, AppLanguage platform) {
    // "system" is not a language code, so it matches nothing and the platform's language is used.
    return {matchLanguageCode(setting).value_or(platform)};
}

LanguageOption languageOptionOfSettings(const Settings& settings) {
    return resolveLanguageSetting(settings.appLanguage);
}

LanguageOption applyLanguageSetting(const std::optional<Settings>& settings) {
    currentLanguage = settings ? languageOptionOfSettings(*settings).language : platformLanguage();
    useToolkitTranslations(currentLanguage);
    return {currentLanguage};
}

Settings withChosenLanguage(Settings settings, const QString& choice) {
    settings.appLanguage = choice;
    // The choice itself stays in appLanguage, so "system" goes on following the platform, while
    // language gets a real code such as "ja".
    settings.language = nameOf(resolveLanguageSetting(choice).language);
    return settings;
}

void setLocalizationScope(QObject& view, LanguageOption option) {
    view.setProperty(scopeProperty, static_cast<int>(option.language));
}

const AppLocalizations* findLocalizations(const QObject* view) {
    for (; view; view = view->parent()) {
        // Korean is stored as 0, so the test is for a property that is set, not for a value other
        // than zero.
        if (const QVariant scope = view->property(scopeProperty); scope.isValid())
            return &lookupAppLocalizations(static_cast<AppLanguage>(scope.toInt()));
    }
    return nullptr;
}

const AppLocalizations& localizationsOf(const QObject* view) {
    const AppLocalizations* scoped = findLocalizations(view);
    return scoped ? *scoped : currentLocalizations();
}

} // namespace tovrin
