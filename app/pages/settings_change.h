// A change of the settings made on a page, which says so when the change could not be made.
#pragma once

#include "app/settings/settings.h"

class QWidget;

namespace tovrin {

class AppController;

/// Hands the changed copy to the controller without waiting. When it can't be saved (a full disk), or the
/// host refuses it, the window of `page` shows the error in a toast, also when the page itself is gone by
/// then; the controller keeps the change in memory all the same.
void applySettingsFrom(QWidget* page, AppController& controller, Settings next);

} // namespace tovrin
