#include "host/system_answers.h"

#include "toolkit/console.h"

namespace tovrin::host {

Json audioDevices(AudioSystem& audio) {
    const DefaultAudioDevices devices = audio.defaultDevices();
    Json answer = Json::object();
    putIfSet(answer, "inputName", devices.inputName);
    putIfSet(answer, "outputName", devices.outputName);
    if (devices.outputIsBluetooth)
        answer["route"] = "bluetooth";
    return answer;
}

QString appVersion(Installation& installation) {
    const Version version = installation.version();
    const QString shown = version.shortVersion.value_or("?");
    return version.build && version.build != shown ? shown + " (" + *version.build + ")" : shown;
}

QString setLaunchAtLogin(Installation& installation, bool enabled) {
    if (!installation.supportsLoginItem())
        return "skipped: macOS 13 미만";
    if (enabled && !installation.isInstalled())
        return "skipped: /Applications 밖 (" + installation.path() + ")";

    const LoginItemStatus status = installation.loginItemStatus();
    const bool isRegistered =
        status == LoginItemStatus::enabled || status == LoginItemStatus::requiresApproval;
    try {
        if (enabled && status != LoginItemStatus::enabled)
            installation.registerLoginItem();
        else if (!enabled && isRegistered)
            installation.unregisterLoginItem();
    } catch (const Error& error) {
        const QString step = enabled ? "register" : "unregister";
        printLine("launch at login " + step + " failed: " + errorText(error));
        return "error: " + errorText(error);
    }
    return nameOf(installation.loginItemStatus());
}

void openPrivacyPane(Workspace& workspace, const QString& anchor) {
    workspace.openUrl(QUrl("x-apple.systempreferences:com.apple.preference.security?" + anchor));
}

void openNotificationSettings(Workspace& workspace) {
    workspace.openUrl(QUrl("x-apple.systempreferences:com.apple.preference.notifications"));
}

} // namespace tovrin::host
