// Tells App when the hold key goes down and comes up.
#pragma once

#include "host/platform/keyboard.h"
#include "toolkit/method_channel.h"

namespace tovrin::host {

class HoldKeyMonitor {
public:
    HoldKeyMonitor(Keyboard& keyboard, MethodChannel channel);
    ~HoldKeyMonitor();
    Q_DISABLE_COPY_MOVE(HoldKeyMonitor)

    /// A code that is no modifier key changes nothing.
    void setHoldKey(std::int64_t keyCode);
    void setEnabled(bool enabled);
    /// Starts afresh: the release of a key that is down now is not reported.
    void installHotkeyMonitors();

private:
    void handleFlagsChanged(FlagsChanged event);

    Keyboard& keyboard_;
    MethodChannel channel_;
    std::uint16_t holdKeyCode_ = static_cast<std::uint16_t>(ModifierKey::rightOption);
    bool holdKeyDown_ = false;
    bool hotkeyEnabled_ = true;
};

} // namespace tovrin::host
