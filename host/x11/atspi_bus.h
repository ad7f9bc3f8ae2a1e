// The accessibility bus (AT-SPI), spoken over D-Bus directly: its C library only has calls that block.
#pragma once

#include "host/platform/accessibility.h"
#include "host/x11/dbus_call.h"
#include "toolkit/shared_result.h"

#include <QHash>
#include <QObject>

#include <vector>

namespace tovrin::host {

/// Nothing here has a time limit of its own: a task lasts as long as the application takes. A task that
/// ends after the object fails with an `Error`.
class AtSpiBus : public QObject {
    Q_OBJECT

public:
    AtSpiBus();
    ~AtSpiBus() override;

    /// None when the process is not on the bus, or names no focused object.
    Task<std::optional<DBusObject>> focusedObject(ProcessId pid);
    Task<bool> isPasswordField(DBusObject object);
    Task<ElementText> textOf(DBusObject object);

private Q_SLOTS:
    void handleFocusChange(const QDBusMessage& event);
    void handleNewApplication(const QDBusMessage& event);

private:
    using Objects = std::vector<DBusObject>;

    Task<> join();
    void wake(const DBusObject& application);
    Task<std::optional<DBusObject>> stillFocused(ProcessId pid);
    Task<Objects> applicationsOf(ProcessId pid);
    Task<std::optional<DBusObject>> searchFocus(DBusObject application);
    Task<Objects> childrenOf(DBusObject object);
    Task<std::uint32_t> statesOf(DBusObject object);
    /// No values when the call fails.
    Task<QVariantList> ask(DBusObject object, QString interface, QString method, QVariantList arguments = {});
    Task<std::optional<int>> textProperty(DBusObject object, QString name);

    struct Peer {
        std::optional<ProcessId> pid;
        QString lastFocusedPath;
    };

    QDBusConnection bus_{QString()};
    SharedResult<> joined_;
    /// By their names on the bus, which are never reused.
    QHash<QString, Peer> peers_;
};

} // namespace tovrin::host
