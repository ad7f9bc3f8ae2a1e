// What assistive technologies need of the controls that Qt has no interface for.
#pragma once

#include <QAccessible>

namespace tovrin {

/// Installs a factory of accessible interfaces once, however often a control asks for it.
void installAccessibleFactory(QAccessible::InterfaceFactory factory);

/// Tells assistive technologies that the control was expanded or collapsed.
void announceExpansion(QObject* control);

} // namespace tovrin
