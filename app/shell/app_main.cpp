#include "app/shell/app_main.h"

#include "app/platform/folders.h"
#include "app/shell/root_view.h"

namespace tovrin {

std::unique_ptr<QWidget> desktopMain(Messenger& messenger) {
    auto objects = std::make_unique<AppObjects>(messenger, applicationSupportFolder());
    AppObjects& started = *objects;
    auto root = std::make_unique<RootView>(std::move(objects));
    // The host attaches its side of the channel once it has the view.
    post([&started] { spawn(startApp(started)); });
    return root;
}

} // namespace tovrin
