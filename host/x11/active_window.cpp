#include "host/x11/active_window.h"

namespace tovrin::host {

std::optional<ActiveWindow> activeWindow(XConnection& x) {
    const xcb_window_t id =
        x.property(x.askProperty(x.root(), x.atom("_NET_ACTIVE_WINDOW"))).numbers().value(0);
    const auto askedPid = x.askProperty(id, x.atom("_NET_WM_PID"));
    const auto askedClass = x.askProperty(id, XCB_ATOM_WM_CLASS);
    const auto attributes = x.reply(xcb_get_window_attributes_reply, xcb_get_window_attributes(x.get(), id));
    const ActiveWindow window{
        .id = id,
        .pid = x.property(askedPid).numbers().value(0),
        .windowClass = QString::fromUtf8(x.property(askedClass).data.split('\0').value(1)),
    };
    // With no other to turn to, some window managers go on naming a window that is hidden or gone.
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
        return std::nullopt;
    return window;
}

} // namespace tovrin::host
