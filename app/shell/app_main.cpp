#include "app/shell/app_main.h"

#include "app/platform/folders.h"
#include "app/shell/app_objects.h"
#include "app/shell/root_app.h"
#include "app/ui/app_style.h"
#include "app/ui/motion.h"

#include <QBoxLayout>

namespace tovrin {
namespace {

/// Owns the application's objects, and the root view that shows them.
class ApplicationView : public QWidget {
public:
    explicit ApplicationView(std::unique_ptr<AppObjects> objects) : objects_(std::move(objects)) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        root_ = new RootApp(objects_->controller, &objects_->menuBar, &loadAgentIntegrations, this);
        layout->addWidget(root_);
        setFocusProxy(root_);
    }
    ~ApplicationView() override {
        // The screens go before the objects they call on.
        delete root_;
    }
    Q_DISABLE_COPY_MOVE(ApplicationView)

private:
    std::unique_ptr<AppObjects> objects_;
    RootApp* root_;
};

} // namespace

std::unique_ptr<QWidget> desktopMain(Messenger& messenger, const DesktopPreferences& desktop) {
    // Every window of the process, the host's menus and tooltips too, takes the program's look.
    installAppLook(darkPalette);
    auto objects = std::make_unique<AppObjects>(messenger, applicationSupportFolder());
    AppObjects& started = *objects;
    auto view = std::make_unique<ApplicationView>(std::move(objects));
    followDesktopMotion(desktop.reducedMotion, *view);
    // The host attaches its side of the channel once it has the view.
    post([&started] { spawn(startApp(started)); });
    return view;
}

} // namespace tovrin
