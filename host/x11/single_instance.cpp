/*
 * Claims a name on the session bus: the process that gets it is the first, and a later one calls
 * Activate on the owner, which emits reopened there.
 */
#include "host/x11/single_instance.h"

#include "host/platform/installation.h"
#include "host/x11/dbus_call.h"
#include "toolkit/errors.h"

namespace tovrin::host {

bool SingleInstance::claim() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return true;
    const DBusObject first{applicationId, "/" + QString(applicationId).replace('.', '/')};
    // Exported before the name is claimed, so that whoever finds the name taken also finds the
    // object to call.
    bus.registerObject(first.path, this, QDBusConnection::ExportAllSlots);
    if (bus.registerService(first.service))
        return true;

    const QDBusMessage reply =
        bus.call(methodCall(first, "org.freedesktop.Application", "Activate", {QVariantMap()}));
    if (reply.type() == QDBusMessage::ReplyMessage)
        return false;
    // It may have been on its way out.
    if (bus.registerService(first.service))
        return true;
    throw Error("Tovrin is running already, but does not answer: " + reply.errorMessage());
}

} // namespace tovrin::host
