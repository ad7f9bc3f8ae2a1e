// Which keystroke pastes in the program that has the focus, and from which selection it takes the text.
#pragma once

#include <QString>

namespace tovrin::host {

struct PasteKeystroke {
    /// Else Ctrl+V.
    bool shiftInsert = false;
    /// Terminals and Vim paste the PRIMARY selection on Shift+Insert, so the text must be there too.
    bool fromPrimary = false;
};

/// By the class of the window's WM_CLASS.
PasteKeystroke pasteKeystrokeFor(const QString& windowClass);

} // namespace tovrin::host
