#include "host/x11/active_window.h"

namespace tovrin::host {

std::optional<ActiveWindow> activeWindow(XConnection& x) {
    const xcb_window_t id = x.property(x.root(), x.atom("_NET_ACTIVE_WINDOW")).numbers().value(0);
    // For a moment the window manager still names a window that is gone.
    if (id == XCB_NONE || !x.reply(xcb_get_geometry_reply, xcb_get_geometry(x.get(), id)))
        return std::nullopt;
    return ActiveWindow{
        .id = id,
        .pid = x.property(id, x.atom("_NET_WM_PID")).numbers().value(0),
        .windowClass = QString::fromUtf8(x.property(id, XCB_ATOM_WM_CLASS).data.split('\0').value(1)),
    };
}

} // namespace tovrin::host
