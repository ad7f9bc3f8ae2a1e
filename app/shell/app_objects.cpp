/*
 * Builds the application's objects and runs their start-up. Members are created in the header's
 * order and destroyed in reverse, so one may refer only to those declared before it. startApp
 * holds a reference across its waits, so the objects must outlive it.
 */
#include "app/shell/app_objects.h"

namespace tovrin {

AppObjects::AppObjects(Messenger& messenger, const QString& folder, Keychain& keychain, Clock& clock)
    : audioRecorder(createSystemRecorder(clock)),
      recorderService(*audioRecorder, defaultLevelFloor, clock),
      secureStore(keychain),
      bridge(messenger),
      managed(createManagedServices(keychain, clock)),
      settingsStore(folder),
      historyStore(folder, clock),
      controller({bridge, historyStore, secureStore, managed.get(), recorderService, settingsStore},
                 {.clock = &clock}),
      menuBarWriter(folder + "/menubar.json"),
      menuBar(controller, bridge, recorderService, menuBarWriter) {
    controller.appearanceOverride = std::nullopt;
}

Task<> startApp(AppObjects& objects) {
    AppController& controller = objects.controller;
    co_await controller.startUp();
    // Connected after startUp has finished; the controller as context ends the connection with it.
    QObject::connect(&objects.bridge, &NativeBridge::permissionChanges, &controller,
                     [&controller] { spawn(controller.refreshPermissions()); });
    co_await objects.menuBar.start();
}

} // namespace tovrin
