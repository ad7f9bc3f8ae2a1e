// The notification that announces an incoming call, and the user's answer to it.
#pragma once

#include "host/main_window.h"
#include "host/platform/platform.h"
#include "toolkit/method_channel.h"
#include "toolkit/serial_chain.h"

#include <QObject>

namespace tovrin::host {

class IncomingCalls : public QObject {
public:
    IncomingCalls(Platform platform, MethodChannel channel, MainWindow& window);

    /// "posted" once the notification is on its way, or "skipped".
    QString postIncomingNotification(const Json& arguments, const QString& appName);
    void removeNotification();

private:
    Task<> addIncomingRequest(Notification notification);
    void handleNotificationResponse(const QString& action, const Json& userInfo);

    Platform platform_;
    MethodChannel channel_;
    MainWindow& window_;
    /// Keeps a removal from overtaking the notification that it is meant for.
    SerialChain requests_;
};

} // namespace tovrin::host
