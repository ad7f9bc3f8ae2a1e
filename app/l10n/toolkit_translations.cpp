/*
 * Keeps at most one Qt translator installed and replaces it when the language changes.
 */
#include "app/l10n/toolkit_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace tovrin {

void useToolkitTranslations(AppLanguage language) {
    // Qt's texts are English without a translator, so a first call with English has nothing to do.
    static AppLanguage installedLanguage = AppLanguage::en;
    static QPointer<QTranslator> translator;
    if (language == installedLanguage)
        return;
    // Set before loading, so a failed load is not repeated for the same language.
    installedLanguage = language;

    delete translator; // which uninstalls it
    translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QLocale(nameOf(language)), "qtbase", "_",
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}

} // namespace tovrin
