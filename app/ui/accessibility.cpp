/*
 * Remembers which accessible factories are installed so that repeats are ignored, and reports
 * expansion changes.
 */
#include "app/ui/accessibility.h"

#include <QList>

namespace tovrin {

void installAccessibleFactory(QAccessible::InterfaceFactory factory) {
    static QList<QAccessible::InterfaceFactory> installed;
    if (installed.contains(factory))
        return;
    installed.append(factory);
    QAccessible::installFactory(factory);
}

void announceExpansion(QObject* control) {
    QAccessible::State changed;
    // The event carries which flags changed, not their new values, so both are set whichever way
    // the control went.
    changed.expanded = true;
    changed.collapsed = true;
    QAccessibleStateChangeEvent notice(control, changed);
    QAccessible::updateAccessibility(&notice);
}

} // namespace tovrin
