/*
 * Shows notifications through the desktop's notification service and keeps each in a map under the
 * number the service gave it. Adding one subscribes to the service's signals first, then sends it
 * and records its number. A later signal looks that number up, takes the entry out and, for an
 * action or a dismissal, reports the response with the notification's own data.
 */
#include "host/x11/dbus_notifications.h"

#include "host/platform/installation.h"
#include "host/x11/dbus_call.h"

#include <QCoreApplication>
#include <QDBusReply>
#include <QPointer>

namespace tovrin::host {
namespace {

constexpr auto service = "org.freedesktop.Notifications";
constexpr auto path = "/org/freedesktop/Notifications";
constexpr uint dismissedByUser = 2;
constexpr int neverExpires = 0;

Task<QDBusMessage> callService(const QString& method, const QVariantList& arguments = {}) {
    return awaitReply(QDBusConnection::sessionBus(), methodCall({service, path}, service, method, arguments));
}

QStringList actionList(const NotificationCategory& category) {
    // Ids and titles alternate, the default action's pair first: a category with two actions gives
    // a list of six strings.
    QStringList list{defaultAction, ""};
    for (const auto& [id, title] : category.actions)
        list << id << title;
    return list;
}

} // namespace

Task<NotificationStatus> DBusNotifications::status() {
    co_return co_await requestAuthorization() ? NotificationStatus::authorized : NotificationStatus::denied;
}

Task<bool> DBusNotifications::requestAuthorization() {
    const QDBusReply<QStringList> capabilities = co_await callService("GetCapabilities");
    // Whatever the service can do counts as a yes; only an error or a reply of another type is a
    // no.
    co_return capabilities.isValid();
}

Task<> DBusNotifications::add(Notification notification) {
    listen();
    // The object may be destroyed during either wait below. The guarded pointer is null then, and
    // no member may be touched.
    const QPointer self(this);
    const QDBusReply<QStringList> capabilities = co_await callService("GetCapabilities");
    if (!self)
        co_return;
    // A service that reads markup needs "a < b" escaped; one that does not would show the escapes
    // as they are.
    const bool readsMarkup = capabilities.value().contains("body-markup");
    const QVariantMap hints{
        {"category", "x-tovrin." + notification.category.id},
        {"desktop-entry", applicationId},
        {"sound-name", "message-new-instant"},
    };
    // With 0 the service makes a new notification; with the number of one still shown it replaces
    // that one.
    const uint replaced = numberOf(notification.id);
    const QVariantList arguments{
        QCoreApplication::applicationName(),
        replaced,
        applicationId,
        notification.title,
        readsMarkup ? notification.body.toHtmlEscaped() : notification.body,
        actionList(notification.category),
        hints,
        neverExpires,
    };
    const QDBusReply<uint> number = co_await callService("Notify", arguments);
    if (!self)
        co_return;
    if (!number.isValid())
        throw Error(number.error().message());
    // The service may answer with another number than the one replaced, so the old entry goes
    // first. Otherwise two entries could carry the same id.
    shown_.erase(replaced);
    shown_[number.value()] = std::move(notification);
}

void DBusNotifications::remove(const QString& id) {
    // An id that is not shown gives 0, which erases nothing, so no call is made. The entry is gone
    // before the service reports the closing.
    if (const uint number = numberOf(id); shown_.erase(number) > 0)
        spawn(callService("CloseNotification", {number}));
}

void DBusNotifications::listen() {
    // Connecting a second time would deliver each signal twice.
    if (std::exchange(isListening_, true))
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.connect(service, path, service, "ActionInvoked", this, SLOT(handleAction(uint, QString)));
    bus.connect(service, path, service, "NotificationClosed", this, SLOT(handleClosed(uint, uint)));
}

uint DBusNotifications::numberOf(const QString& id) const {
    for (const auto& [number, notification] : shown_) {
        if (notification.id == id)
            return number;
    }
    return 0;
}

void DBusNotifications::handleAction(uint number, const QString& action) {
    // Forgotten at once, since services follow an action with a dismissal.
    if (const auto answered = shown_.extract(number))
        Q_EMIT responded(action, answered.mapped().userInfo);
}

void DBusNotifications::handleClosed(uint number, uint reason) {
    if (reason == dismissedByUser)
        handleAction(number, dismissAction);
    else
        shown_.erase(number);
}

} // namespace tovrin::host
