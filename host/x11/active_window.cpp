#include "host/x11/active_window.h"

namespace tovrin::host {

std::optional<ActiveWindow> activeWindow(XConnection& x) {
    const xcb_window_t id = x.property(x.root(), x.atom("_NET_ACTIVE_WINDOW")).numbers().value(0);
    // With no other to turn to, some window managers go on naming a window that is hidden or gone.
    const auto attributes = x.reply(xcb_get_window_attributes_reply, xcb_get_window_attributes(x.get(), id));
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
        return std::nullopt;
    return ActiveWindow{
        .id = id,
        .pid = x.property(id, x.atom("_NET_WM_PID")).numbers().value(0),
        .windowClass = QString::fromUtf8(x.property(id, XCB_ATOM_WM_CLASS).data.split('\0').value(1)),
    };
}

} // namespace tovrin::host
