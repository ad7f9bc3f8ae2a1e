#include "app/pages/settings_change.h"

#include "app/core/app_controller.h"
#include "app/l10n/localizations.h"
#include "app/ui/toast.h"

#include <QPointer>

namespace tovrin {
namespace {

Task<> applyAndReport(QPointer<QWidget> window, AppController* controller, Settings next) {
    try {
        co_await controller->applySettings(std::move(next));
    } catch (const std::exception& error) {
        const QString text = errorText(error);
        controller->log("Settings change failed: " + text);
        if (window)
            showToast(window, localizationsOf(window).couldNotMakeChange(text), icons::errorOutline);
    }
}

} // namespace

void applySettingsFrom(QWidget* page, AppController& controller, Settings next) {
    // The window, since a page may be replaced as soon as the settings change, as the consent is.
    spawn(applyAndReport(page ? page->window() : nullptr, &controller, std::move(next)));
}

} // namespace tovrin
