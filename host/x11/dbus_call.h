// D-Bus method calls that can be awaited.
#pragma once

#include "toolkit/task.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace tovrin::host {

struct DBusObject {
    QString service;
    QString path;
};

QDBusMessage methodCall(const DBusObject& object, const QString& interface, const QString& method,
                        const QVariantList& arguments = {});

/// The reply, or an error message.
Task<QDBusMessage> awaitReply(QDBusConnection bus, QDBusMessage call);

} // namespace tovrin::host
