// Owns the status menu: builds it from the controller's state, sends it when it changed, acts on its
// items, and keeps the menu's own choices.
#pragma once

#include "app/core/app_controller.h"
#include "app/menubar/menu_model.h"
#include "app/menubar/menubar_writer.h"

namespace tovrin {

/// Tells its listeners after loading the choices, after every change of them and after every reload of
/// the input devices.
class MenuBarController : public ChangeNotifier {
public:
    /// Sends nothing yet. All four must outlive it.
    MenuBarController(AppController& controller, NativeBridge& bridge, RecorderService& recorder,
                      const MenuBarWriter& writer);
    Q_DISABLE_COPY_MOVE(MenuBarController)

    /// Loads the choices, starts listening and sends the first menu. Once, after the controller's
    /// start-up. Never fails.
    Task<> start();

    /// The loaded choices, or their defaults until `start` has read them.
    MenuPrefs prefs() const { return prefs_.value_or(MenuPrefs{}); }
    /// Whether `start` has read the choices yet.
    bool prefsLoaded() const { return prefs_.has_value(); }
    const SecureInputState& secureInput() const { return secureInput_; }
    const std::optional<QString>& appVersion() const { return appVersion_; }
    /// The input devices as last listed, in their order.
    const std::vector<InputDevice>& inputDeviceChoices() const { return inputDevices_; }

    // The menu, in menubar_controller.cpp

    /// Builds the menu and hands it to the host when its text changed. Nothing before the settings are
    /// loaded.
    void refreshMenu();
    /// One refresh once the work at hand is done, however often it is asked for meanwhile.
    void scheduleRefresh();
    MenuSnapshot takeMenuSnapshot() const;

    // The choices and the items' actions, in menubar_controller_actions.cpp

    /// Hands the choices to the controller and the recorder.
    void applyMenuPrefs();
    /// The one way to change the choices. The menu follows at once; the task ends when this record is
    /// written, and fails when that fails.
    Task<> setMenuPrefs(MenuPrefs prefs);
    /// Switching off cancels a dictation under way first.
    Task<> setDictationEnabled(bool enabled);
    Task<> setHoldMode(HoldMode mode);
    /// None is the system's default.
    Task<> selectMicrophone(std::optional<QString> id);
    /// A failing list counts as no devices.
    Task<> reloadInputDevices();
    /// Ends when the writes of the choices queued so far have ended.
    Task<> prefsWritten() const { return saveChain_.drained(); }

    Task<> onMenuAction(QString id);
    Task<> onMenuWillOpen();

private:
    const AppLocalizations& menuLocalizations() const;
    /// Runs an event's handling on its own; a failure only ends it.
    void handle(Task<> handling, const char* what);

    AppController& controller_;
    NativeBridge& bridge_;
    RecorderService& recorder_;
    const MenuBarWriter& writer_;

    std::optional<MenuPrefs> prefs_;
    SerialChain saveChain_;
    SecureInputState secureInput_;
    std::optional<QString> appVersion_;
    std::vector<InputDevice> inputDevices_;
    std::optional<QByteArray> lastSentMenu_;
    bool refreshPending_ = false;
};

} // namespace tovrin
