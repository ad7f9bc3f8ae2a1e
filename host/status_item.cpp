#include "host/status_item.h"

#include "host/images.h"
#include "host/status_menu.h"

#include <QCursor>
#include <QTextDocument>

namespace tovrin::host {
namespace {

Json defaultMenu(const QString& appName) {
    return {
        {{"id", "settings"}, {"title", appName + " 설정 열기…"}, {"key", ","}},
        {{"sep", true}},
        {{"id", "quit"}, {"title", appName + " 종료"}, {"key", "q"}},
    };
}

/// A tooltip guesses whether its text is markup.
QString literalTooltip(const QString& text) {
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text) : text;
}

} // namespace

StatusItem::StatusItem(Workspace& workspace, MethodChannel channel, MainWindow& window, Clock& clock)
    : workspace_(workspace), channel_(std::move(channel)), window_(window) {
    connect(&menu_, &QMenu::aboutToShow, this, [this] { channel_.send("menubarWillOpen"); });
    setAppName(defaultAppName);
    installStatusItem();
    observeStatusItemTriggers(clock);
}

void StatusItem::applyMenubar(const Json& menubar) {
    hasMenuFromApp_ = true;
    applyStatusIcon(asText(member(menubar, "icon")).value_or("idle"));
    tooltip_ = literalTooltip(asText(member(menubar, "tooltip")).value_or(""));
    statusItem_->setToolTip(tooltip_);
    showItems(member(menubar, "items"));
}

void StatusItem::setDefaultIcon(const QString& state) {
    if (!hasMenuFromApp_)
        applyStatusIcon(state);
}

void StatusItem::setAppName(const QString& appName) {
    if (!hasMenuFromApp_)
        showItems(defaultMenu(appName));
}

void StatusItem::installStatusItem() {
    statusItem_ = std::make_unique<QSystemTrayIcon>(statusIcon(iconState_));
    statusItem_->setObjectName("brisko.statusItem");
    statusItem_->setToolTip(tooltip_);
    statusItem_->setContextMenu(&menu_);
    connect(statusItem_.get(), &QSystemTrayIcon::activated, this, [this](auto reason) {
        if (reason == QSystemTrayIcon::Trigger)
            menu_.popup(QCursor::pos());
    });
    statusItem_->show();
}

void StatusItem::observeStatusItemTriggers(Clock& clock) {
    connect(&workspace_, &Workspace::becameActive, this, &StatusItem::ensureStatusItem);
    connect(&workspace_, &Workspace::screensChanged, this, &StatusItem::ensureStatusItem);
    connect(&workspace_, &Workspace::woke, this,
            [this, &clock] { afterWake_ = clock.after(1s, [this] { ensureStatusItem(); }); });
}

void StatusItem::ensureStatusItem() {
    if (QSystemTrayIcon::isSystemTrayAvailable())
        statusItem_->show();
    else
        installStatusItem();
}

void StatusItem::applyStatusIcon(const QString& state) {
    if (std::exchange(iconState_, state) != state)
        statusItem_->setIcon(statusIcon(state));
}

void StatusItem::showItems(const Json& items) {
    // Rebuilding would close the submenu that the user is in.
    if (std::exchange(items_, items) != items)
        buildMenuItems(menu_, items, [this](const QString& id) { menuItemClicked(id); });
}

void StatusItem::menuItemClicked(const QString& id) {
    if (id == "settings")
        window_.showMainWindow();
    else if (id == "quit")
        workspace_.terminate();
    else
        channel_.send("menubarAction", {{"id", id}});
}

} // namespace tovrin::host
