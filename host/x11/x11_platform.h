// The platform of a Linux desktop with X11.
#pragma once

#include "host/platform/platform.h"
#include "host/x11/dbus_notifications.h"
#include "host/x11/pulse_audio_system.h"
#include "host/x11/x11_accessibility.h"
#include "host/x11/x11_keyboard.h"
#include "host/x11/x11_pasteboard.h"
#include "host/x11/x11_workspace.h"
#include "host/x11/xdg_installation.h"

namespace tovrin::host {

class X11Platform {
public:
    /// The clock limits how long other programs may take to answer.
    explicit X11Platform(Clock& clock = systemClock())
        : accessibility_(x_, keyboard_, clock), pasteboard_(x_, clock) {}

    Platform interfaces() {
        return {accessibility_, audio_,      installation_, keyboard_,
                notifications_, pasteboard_, secureInput_,  workspace_};
    }

private:
    XConnection x_;
    X11Keyboard keyboard_{x_};
    X11Accessibility accessibility_;
    X11Pasteboard pasteboard_;
    X11Workspace workspace_{x_};
    PulseAudioSystem audio_;
    XdgInstallation installation_{QCoreApplication::applicationFilePath()};
    DBusNotifications notifications_;
    SecureInputSource secureInput_;
};

} // namespace tovrin::host
