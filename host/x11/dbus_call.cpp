/*
 * Builds D-Bus method calls and waits for their replies through Qt's pending-call watcher, so that
 * the coroutine is suspended and the thread is not blocked.
 */
#include "host/x11/dbus_call.h"

#include "toolkit/shared_result.h"

#include <QDBusPendingCallWatcher>

namespace tovrin::host {

QDBusMessage methodCall(const DBusObject& object, const QString& interface, const QString& method,
                        const QVariantList& arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall(object.service, object.path, interface, method);
    call.setArguments(arguments);
    return call;
}

Task<QDBusMessage> awaitReply(QDBusConnection bus, QDBusMessage call) {
    if (!bus.isConnected())
        co_return QDBusMessage::createError(QDBusError::Disconnected, "Not connected to the bus");
    QDBusPendingCallWatcher pending(bus.asyncCall(call));
    const SharedResult<> finished;
    // The lambda keeps its own copy of the result. The watcher lives in the coroutine frame, so it
    // is still there when the reply is read.
    QObject::connect(&pending, &QDBusPendingCallWatcher::finished, [finished] { finished.complete(); });
    co_await finished;
    co_return pending.reply();
}

} // namespace tovrin::host
