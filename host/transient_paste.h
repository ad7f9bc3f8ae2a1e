// Pastes a text by way of the pasteboard, and puts the user's own contents back a second later.
#pragma once

#include "host/focused_field.h"
#include "host/platform/platform.h"
#include "toolkit/clock.h"
#include "toolkit/serial_chain.h"

namespace tovrin::host {

class TransientPaste {
public:
    TransientPaste(Platform platform, FocusedField& field, Clock& clock)
        : platform_(platform), field_(field), clock_(clock) {}

    /// True when the keystroke was posted. A refusal leaves the pasteboard as it was.
    Task<bool> pasteText(QString text, std::optional<QString> target);

private:
    Task<bool> pasteWithRestore(QString text, ProcessId pid, std::optional<QString> target);
    void scheduleRestore(std::int64_t written);
    void restoreIfUnchanged(std::int64_t written);
    void restoreBackup();
    void forgetBackup();

    Platform platform_;
    FocusedField& field_;
    Clock& clock_;
    /// A restore that falls due in the middle of the next paste would look like a copy by the user.
    SerialChain pasteboardWork_;
    PasteboardItems backup_;
    std::optional<std::int64_t> lastWrite_;
    Timer restoreTimer_;
};

} // namespace tovrin::host
