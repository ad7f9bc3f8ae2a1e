// Everything that the host needs of the system it runs on.
#pragma once

#include "host/platform/accessibility.h"
#include "host/platform/audio_system.h"
#include "host/platform/installation.h"
#include "host/platform/keyboard.h"
#include "host/platform/notification_center.h"
#include "host/platform/pasteboard.h"
#include "host/platform/secure_input.h"
#include "host/platform/workspace.h"

namespace tovrin::host {

struct Platform {
    Accessibility& accessibility;
    AudioSystem& audio;
    Installation& installation;
    Keyboard& keyboard;
    NotificationCenter& notifications;
    Pasteboard& pasteboard;
    SecureInputSource& secureInput;
    Workspace& workspace;
};

} // namespace tovrin::host
