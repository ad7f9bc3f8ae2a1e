// Diagnostic lines on the standard error stream.
#pragma once

#include <QString>

#include <functional>

namespace tovrin {

/// Where a collaborator writes its log lines.
using Log = std::function<void(const QString&)>;

/// Prints "[brisko] " and the message as a Qt info message.
void printLine(const QString& message);

} // namespace tovrin
