// What the desktop asks of every program's look and motion. The host follows the desktop and keeps these
// current; App reads them.
#pragma once

#include "toolkit/notifier.h"

namespace tovrin {

struct DesktopPreferences {
    /// The user turned the desktop's animations off.
    ValueNotifier<bool> reducedMotion{false};
};

} // namespace tovrin
