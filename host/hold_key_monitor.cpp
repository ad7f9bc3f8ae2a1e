#include "host/hold_key_monitor.h"

namespace tovrin::host {

HoldKeyMonitor::HoldKeyMonitor(Keyboard& keyboard, MethodChannel channel)
    : keyboard_(keyboard), channel_(std::move(channel)) {
    installHotkeyMonitors();
}

HoldKeyMonitor::~HoldKeyMonitor() {
    keyboard_.setMonitor({});
}

void HoldKeyMonitor::setHoldKey(std::int64_t keyCode) {
    // App repeats the key with every change of the settings. Forgetting then that it is down would swallow
    // its release and leave the microphone open.
    if (!holdKeyMask(keyCode) || keyCode == holdKeyCode_)
        return;
    holdKeyCode_ = static_cast<std::uint16_t>(keyCode);
    holdKeyDown_ = false;
}

void HoldKeyMonitor::setEnabled(bool enabled) {
    if (std::exchange(hotkeyEnabled_, enabled) != enabled)
        installHotkeyMonitors();
}

void HoldKeyMonitor::installHotkeyMonitors() {
    holdKeyDown_ = false;
    if (hotkeyEnabled_)
        keyboard_.setMonitor([this](FlagsChanged event) { handleFlagsChanged(event); });
    else
        keyboard_.setMonitor({});
}

void HoldKeyMonitor::handleFlagsChanged(FlagsChanged event) {
    if (event.keyCode != holdKeyCode_)
        return;
    const bool down = (event.modifierFlags & holdKeyMask(holdKeyCode_).value_or(0)) != 0;
    if (std::exchange(holdKeyDown_, down) == down)
        return;
    if (down)
        keyboard_.claimHeldKey(static_cast<ModifierKey>(holdKeyCode_));
    channel_.send("hotkey", {{"down", down}});
}

} // namespace tovrin::host
