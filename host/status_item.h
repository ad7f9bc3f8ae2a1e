// The icon in the menu bar with its menu: App's, or a default one until App has sent its own.
#pragma once

#include "host/main_window.h"
#include "host/platform/workspace.h"
#include "toolkit/clock.h"
#include "toolkit/method_channel.h"

#include <QMenu>
#include <QSystemTrayIcon>

namespace tovrin::host {

class StatusItem : public QObject {
public:
    StatusItem(Workspace& workspace, MethodChannel channel, MainWindow& window, Clock& clock);

    /// Takes the icon, the tooltip and the items from the arguments of `setMenubar`.
    void applyMenubar(const Json& menubar);
    /// Counts only until App has sent a menu.
    void setDefaultIcon(const QString& state);
    /// Counts only until App has sent a menu.
    void setAppName(const QString& appName);

    const QSystemTrayIcon& trayIcon() const { return *statusItem_; }

private:
    void installStatusItem();
    void observeStatusItemTriggers(Clock& clock);
    void ensureStatusItem();
    void applyStatusIcon(const QString& state);
    void showItems(const Json& items);
    void menuItemClicked(const QString& id);

    Workspace& workspace_;
    MethodChannel channel_;
    MainWindow& window_;
    bool hasMenuFromApp_ = false;
    QString iconState_ = "idle";
    QString tooltip_;
    Json items_;
    /// Outlives each tray icon, so that a reinstalled one has the same menu.
    QMenu menu_;
    std::unique_ptr<QSystemTrayIcon> statusItem_;
    Timer afterWake_;
};

} // namespace tovrin::host
