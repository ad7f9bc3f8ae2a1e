// One running program for each session: a second start only asks the first to show itself.
#pragma once

#include <QObject>
#include <QVariantMap>

namespace tovrin::host {

class SingleInstance : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    /// False when another process runs already and has been told; an `Error` when that one does not
    /// answer. Without a session bus every start is the first.
    bool claim();

public Q_SLOTS:
    void Activate(const QVariantMap& /*platformData*/) { Q_EMIT reopened(); }

Q_SIGNALS:
    void reopened();
};

} // namespace tovrin::host
