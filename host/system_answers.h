// The methods that keep no state: they ask the system afresh and put its answer into App's words.
#pragma once

#include "host/platform/platform.h"
#include "toolkit/json.h"

namespace tovrin::host {

Json audioDevices(AudioSystem& audio);
QString appVersion(Installation& installation);
QString setLaunchAtLogin(Installation& installation, bool enabled);

void openPrivacyPane(Workspace& workspace, const QString& anchor);
void openNotificationSettings(Workspace& workspace);

} // namespace tovrin::host
