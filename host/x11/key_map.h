// Where the user's layout has the keys of the paste shortcut, and which modifiers are down.
#pragma once

#include "host/x11/x_connection.h"

#include <vector>

namespace tovrin::host {

/// The defaults are the places on a US keyboard, which programs also go by when a layout has no "v".
struct KeyMap {
    xcb_keycode_t control = 37;
    xcb_keycode_t shift = 50;
    xcb_keycode_t v = 55;
    xcb_keycode_t insert = 118;
    std::vector<xcb_keycode_t> heldModifiers;
};

KeyMap readKeyMap(XConnection& x);

} // namespace tovrin::host
