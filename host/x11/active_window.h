// The window that has the focus, as the window manager tells it.
#pragma once

#include "host/platform/workspace.h"
#include "host/x11/x_connection.h"

#include <optional>

namespace tovrin::host {

struct ActiveWindow {
    xcb_window_t id = XCB_NONE;
    /// 0 when the window does not say.
    ProcessId pid = 0;
    /// The class of WM_CLASS, such as "Gnome-terminal"; it may be empty.
    QString windowClass;
};

std::optional<ActiveWindow> activeWindow(XConnection& x);

} // namespace tovrin::host
