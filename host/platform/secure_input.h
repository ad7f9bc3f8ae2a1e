// Secure event input: one process hides the keyboard from all others.
#pragma once

#include "host/platform/workspace.h"

#include <QString>

#include <optional>

namespace tovrin::host {

/// As it stands, a system that has no such thing.
class SecureInputSource {
public:
    virtual ~SecureInputSource() = default;

    virtual bool isEnabled() { return false; }
    virtual std::optional<ProcessId> secureInputOwnerPID() { return std::nullopt; }
    /// The name that the user knows the owner by; empty when it has none.
    virtual QString applicationName(ProcessId /*owner*/) { return {}; }
    /// Empty when it cannot be found.
    virtual QString executableName(ProcessId /*owner*/) { return {}; }
};

} // namespace tovrin::host
