/*
 * Both exported entries hand the messenger on, one to the desktop start-up, the other to an object
 * that the caller owns.
 */
#include "app/entry_points.h"

#include "app/mobile/ime_entry.h"
#include "app/platform/folders.h"
#include "app/shell/app_main.h"

#include <QCoreApplication>

namespace tovrin {

std::unique_ptr<QWidget> main(Messenger& messenger, const DesktopPreferences& desktop) {
    return desktopMain(messenger, desktop);
}

std::unique_ptr<QObject> imeMain(Messenger& messenger) {
    // Checked first, so that a failing call creates nothing.
    if (QCoreApplication::instance() == nullptr)
        throw Error("The phone keyboard's entry needs a running Qt application");
    return std::make_unique<ImeEntry>(messenger, ImeEnvironment{.folder = applicationSupportFolder()});
}

} // namespace tovrin
