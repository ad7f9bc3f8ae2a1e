// What the menu's items do, and the menu's own choices.
#include "app/bridge/insertion.h"
#include "app/l10n/localizations.h"
#include "app/menubar/menu_actions.h"
#include "app/menubar/menubar_controller.h"
#include "app/platform/desktop.h"

namespace tovrin {

// Runs after every change of the choices and after every reload of the devices, because the
// recorder is handed an entry of the list and not just an id.
void MenuBarController::applyMenuPrefs() {
    const MenuPrefs p = prefs();
    // Read at every key event; plain assignments, which notify no one.
    controller_.dictationEnabled = p.dictationEnabled;
    controller_.toggleMode = p.holdMode == HoldMode::toggle;
    // Returns early with the device unset, which stands for the system's default input.
    if (!p.micId) {
        recorder_.inputDevice.reset();
        return;
    }
    const auto listed = std::ranges::find(inputDevices_, *p.micId, &InputDevice::id);
    // A device that is not listed now is still asked for by its id.
    recorder_.inputDevice = listed != inputDevices_.end() ? *listed : InputDevice{*p.micId, *p.micId};
}

// The new choices are in force and in the menu before the file is written, and stay so if the
// write fails. The write is queued before the listeners are told, so a listener that changes the
// choices again has its write placed behind this one.
Task<> MenuBarController::setMenuPrefs(MenuPrefs p) {
    prefs_ = p;
    applyMenuPrefs();
    refreshMenu();
    Task<> written = saveChain_.run([&writer = writer_, p] { return writer.write(p); });
    notifyListeners();
    co_await written;
}

Task<> MenuBarController::setDictationEnabled(bool enabled) {
    // Choosing the present state again neither cancels a dictation nor writes the file.
    if (enabled == prefs().dictationEnabled)
        co_return;
    if (!enabled && controller_.isDictating())
        co_await controller_.cancelDictation();
    // `prefs()` is read again here, after the wait for the cancellation, so that a hold mode or
    // microphone chosen meanwhile is kept.
    co_await setMenuPrefs(prefs().copyWith([enabled](MenuPrefs& p) { p.dictationEnabled = enabled; }));
}

Task<> MenuBarController::setHoldMode(HoldMode mode) {
    return setMenuPrefs(prefs().copyWith([mode](MenuPrefs& p) { p.holdMode = mode; }));
}

Task<> MenuBarController::selectMicrophone(std::optional<QString> id) {
    return setMenuPrefs(prefs().copyWith([&id](MenuPrefs& p) { p.micId = id; }));
}

Task<> MenuBarController::reloadInputDevices() {
    try {
        inputDevices_ = co_await recorder_.listInputDevices();
    } catch (const std::exception&) {
        // An old list would go on offering devices that may be gone. The chosen microphone
        // survives an empty list, since it is then asked for by its id.
        inputDevices_.clear();
    }
    applyMenuPrefs();
    notifyListeners();
}

Task<> MenuBarController::onMenuWillOpen() {
    // Permissions and devices are both brought up to date before the one refresh, so that the menu
    // is built from the new values of both.
    co_await controller_.refreshPermissions();
    co_await reloadInputDevices();
    refreshMenu();
}

// Translates the item's id into an action, carries it out and refreshes the menu at the end. An
// exception skips that refresh and passes to the caller.
Task<> MenuBarController::onMenuAction(QString id) {
    const MenuAction action = menuActionFor(id);
    const QList<HistoryEntry>& history = controller_.history();

    switch (action.kind) {
    case MenuActionKind::notice: {
        // Picked again from a fresh snapshot, because what the menu warned of when it was drawn
        // may have been settled or displaced by another notice since.
        const auto notice = pickNotice(takeMenuSnapshot());
        if (notice == MenubarNotice::accessibility) {
            co_await bridge_.isAccessibilityTrusted(true);
            co_await bridge_.openAccessibilitySettings();
        } else if (notice == MenubarNotice::microphone && controller_.microphoneStatus() == "notDetermined") {
            co_await bridge_.requestMicrophone();
            // Reads the permission again after the request, so that the closing refresh shows the
            // user's answer.
            co_await controller_.refreshPermissions();
        } else if (notice == MenubarNotice::microphone) {
            co_await bridge_.openMicrophoneSettings();
        } else {
            // Takes the remaining notices, and also the case that none is left.
            co_await bridge_.openSettings();
        }
        break;
    }
    case MenuActionKind::openModel: controller_.openSettingsWindow(); break;
    case MenuActionKind::openSettings: co_await bridge_.openSettings(); break;
    case MenuActionKind::cancelDictation: co_await controller_.cancelDictation(); break;
    case MenuActionKind::toggleDictation: co_await setDictationEnabled(!prefs().dictationEnabled); break;
    case MenuActionKind::holdMode: co_await setHoldMode(HoldMode::hold); break;
    case MenuActionKind::toggleMode: co_await setHoldMode(HoldMode::toggle); break;
    case MenuActionKind::togglePolish: {
        if (!controller_.hasSettings() || !controller_.refineAvailable())
            co_return;
        // Any engine but `noop` counts as on. Switching off stores `noop`, and switching on picks
        // `openai`, whichever engine was set before.
        const bool off = controller_.settings().engine.refine == RefineEngineId::noop;
        co_await controller_.applySettings(
            controller_.settings().copyWithEngine([off](EngineSettings& engine) {
                engine.refine = off ? RefineEngineId::openai : RefineEngineId::noop;
            }));
        break;
    }
    case MenuActionKind::copyLast:
        if (!history.isEmpty())
            copyToClipboard(history.front().text);
        break;
    case MenuActionKind::pasteLast: {
        if (history.isEmpty())
            break;
        // A coroutine can't `co_await` inside a catch block, so the refusal is noted here and
        // shown after it. Other failures pass on to the caller.
        bool refused = false;
        try {
            co_await insertOrPaste(bridge_.channel(), history.front().text);
        } catch (const PasteRefused&) {
            refused = true;
        }
        if (refused)
            co_await bridge_.showIndicator(IndicatorState::failed, menuLocalizations().cannotPasteHere());
        break;
    }
    case MenuActionKind::defaultMicrophone: co_await selectMicrophone(std::nullopt); break;
    case MenuActionKind::language:
        if (controller_.hasSettings())
            co_await controller_.applySettings(withChosenLanguage(controller_.settings(), action.text));
        break;
    case MenuActionKind::holdKey:
        if (controller_.hasSettings())
            co_await controller_.applySettings(controller_.settings().copyWith(
                [code = action.number](Settings& settings) { settings.holdKeyCode = code; }));
        break;
    case MenuActionKind::copyRecent:
        // The number comes from a menu drawn earlier, and the history may have become shorter
        // since. With three entries 0 to 2 are copied, and 3 does nothing.
        if (action.number >= 0 && action.number < history.size())
            copyToClipboard(history.at(action.number).text);
        break;
    case MenuActionKind::microphone: co_await selectMicrophone(action.text); break;
    case MenuActionKind::nothing: break;
    }
    // Costs no message when the action changed nothing the menu shows, since equal text isn't sent
    // again.
    refreshMenu();
}

} // namespace tovrin
