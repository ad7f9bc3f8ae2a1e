// Every text of the user interface, and the choice of its language. The one header that callers include.
//
//     const AppLocalizations& t = currentLocalizations();
//     status->setText(t.dictationFailed(error));
//
// The messages and their arguments are listed in messages/en.txt. An AppLocalizations that is handed out
// here never changes and lives as long as the process.
#pragma once

#include "app/l10n/app_language.h"
#include "app/l10n/app_localizations.h"
#include "app/l10n/system_language.h"
#include "app/settings/settings.h"

#include <QString>

#include <optional>

class QObject;

namespace tovrin {

/// Korean until `applyLanguageSetting` first runs.
const AppLocalizations& currentLocalizations();
QString localizedAppName();

/// The texts of the locale's language. Throws when that is none of the eight.
const AppLocalizations& lookupAppLocalizations(const Locale& locale);

/// The language that an `appLanguage` setting names; for "system" and any other text, the platform's.
LanguageOption resolveLanguageSetting(const QString& setting, AppLanguage platform = platformLanguage());
LanguageOption languageOptionOfSettings(const Settings& settings);

/// Makes the settings' language the current one; the platform's while they are not loaded yet.
LanguageOption applyLanguageSetting(const std::optional<Settings>& settings);

/// The settings after the user chose "system" or a language code for the interface: dictation follows it.
Settings withChosenLanguage(Settings settings, const QString& choice);

/// Gives the view, and everything below it, a language of its own.
void setLocalizationScope(QObject& view, LanguageOption option);
/// The texts of the nearest scope at or above the view, or null.
const AppLocalizations* findLocalizations(const QObject* view);
/// `findLocalizations`, else the current ones.
const AppLocalizations& localizationsOf(const QObject* view);

} // namespace tovrin
