// Notifications through the session's org.freedesktop.Notifications service.
#pragma once

#include "host/platform/notification_center.h"

#include <map>

namespace tovrin::host {

class DBusNotifications final : public NotificationCenter {
    Q_OBJECT

public:
    /// There is nobody to ask: authorized where a service answers, denied elsewhere.
    Task<NotificationStatus> status() override;
    Task<bool> requestAuthorization() override;
    Task<> add(Notification notification) override;
    void remove(const QString& id) override;

private Q_SLOTS:
    void handleAction(uint number, const QString& action);
    void handleClosed(uint number, uint reason);

private:
    void listen();
    /// The service's number for the notification, or 0 when it is not shown.
    uint numberOf(const QString& id) const;

    bool isListening_ = false;
    std::map<uint, Notification> shown_;
};

} // namespace tovrin::host
