/*
 * Writes a verdict as one line: pass, or cancel with its reason and any detail.
 */
#include "app/dictation/checks/voice_gate.h"

namespace tovrin {

QString VoiceGateVerdict::toString() const {
    if (!reason)
        return "pass";
    const QString head = "cancel " + nameOf(*reason);
    return detail ? head + " (" + *detail + ")" : head;
}

} // namespace tovrin
