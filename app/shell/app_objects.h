// Every long-lived object of the desktop application, created once, in the order of their dependencies.
#pragma once

#include "app/backend/managed_services.h"
#include "app/core/app_controller.h"
#include "app/menubar/menubar_controller.h"

#include <memory>

namespace tovrin {

struct AppObjects {
    /// `folder` is the application-support folder; `keychain` holds the personal keys.
    AppObjects(Messenger& messenger, const QString& folder, Keychain& keychain = systemKeychain(),
               Clock& clock = systemClock());
    Q_DISABLE_COPY_MOVE(AppObjects)

    std::unique_ptr<AudioRecorder> audioRecorder;
    RecorderService recorderService;
    SecureStore secureStore;
    NativeBridge bridge;
    /// Null without a backend.
    std::unique_ptr<ManagedServices> managed;
    SettingsStore settingsStore;
    HistoryStore historyStore;
    AppController controller;
    MenuBarWriter menuBarWriter;
    MenuBarController menuBar;
};

/// What `main` awaits once the view is up: start-up, the permission changes, then the status menu.
Task<> startApp(AppObjects& objects);

} // namespace tovrin
