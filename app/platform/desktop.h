// Handing things to the rest of the desktop.
#pragma once

#include "toolkit/task.h"

#include <QString>

namespace tovrin {

/// As plain text.
void copyToClipboard(const QString& text);

/// Gives the address to the system's opener; false when that is missing or fails.
Task<bool> runOpener(QString target);

/// Opens the address, or copies it to the clipboard and answers false. Never fails.
Task<bool> openExternal(QString target);

} // namespace tovrin
