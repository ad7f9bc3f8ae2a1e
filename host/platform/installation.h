// This copy of the program: its version, its place and its login item.
#pragma once

#include "toolkit/enum_names.h"

#include <QString>

#include <optional>

namespace tovrin::host {

/// The name under which the system knows the program.
inline constexpr auto applicationId = "app.brisko.brisko";

struct Version {
    std::optional<QString> shortVersion;
    std::optional<QString> build;
};

enum class LoginItemStatus { disabled, enabled, requiresApproval, notFound };
constexpr auto enumNames(LoginItemStatus) {
    return std::array{"disabled", "enabled", "requiresApproval", "notFound"};
}

class Installation {
public:
    virtual ~Installation() = default;

    virtual Version version() = 0;
    virtual QString path() = 0;
    /// False for a copy that runs from a download or a build tree.
    virtual bool isInstalled() = 0;

    virtual bool supportsLoginItem() = 0;
    virtual LoginItemStatus loginItemStatus() = 0;
    /// Fails with an `Error`.
    virtual void registerLoginItem() = 0;
    /// Fails with an `Error`.
    virtual void unregisterLoginItem() = 0;
};

} // namespace tovrin::host
