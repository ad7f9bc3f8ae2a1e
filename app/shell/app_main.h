// The desktop application's entry point.
#pragma once

#include "toolkit/desktop_preferences.h"
#include "toolkit/method_channel.h"

#include <QWidget>

#include <memory>

namespace tovrin {

/// Creates every long-lived object once, gives the root view and starts up in the event loop. Fails with
/// a `FileSystemError` when there is no application-support folder.
std::unique_ptr<QWidget> desktopMain(Messenger& messenger, const DesktopPreferences& desktop);

} // namespace tovrin
