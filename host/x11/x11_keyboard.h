// Hears modifier keys through XInput2 and presses keys through XTest.
#pragma once

#include "host/platform/keyboard.h"
#include "host/x11/x_connection.h"

#include <vector>

namespace tovrin::host {

class X11Keyboard final : public QObject, public Keyboard {
public:
    explicit X11Keyboard(XConnection& x);

    void setMonitor(Monitor monitor) override;
    void claimHeldKey(ModifierKey key) override;
    /// False under Wayland, where only the other X clients could be heard and reached.
    bool canPostEvents() override { return isUsable_; }
    bool postPasteKeystroke() override;

private:
    struct KeyChange {
        xcb_keycode_t code;
        bool down;
    };

    void handleEvent(int type, const xcb_generic_event_t* event);
    /// False when the server refused one of them.
    bool press(const std::vector<KeyChange>& changes);

    XConnection& x_;
    bool isUsable_;
    Monitor monitor_;
    std::uint32_t modifierFlags_ = 0;
    /// The sequence numbers of the last paste keystroke's requests, by which its events are known.
    std::uint32_t firstOwnRequest_ = 0;
    std::uint32_t ownRequestCount_ = 0;
};

} // namespace tovrin::host
