// The part of the settings that follows an account to its other devices.
#pragma once

#include "app/settings/settings.h"
#include "toolkit/json.h"

#include <QString>

#include <optional>

namespace tovrin {

Json settingsSyncBlob(const Settings& settings);

/// The settings with each well-typed key of the blob taken over; unchanged for a blob of another
/// version. Fails with a `TypeError` when the dictionary or the tone rules are malformed inside.
Settings importSettingsBlob(const Settings& settings, const Json& blob);

/// The backend's copy.
struct SettingsSyncRecord {
    /// An object; none while nothing is stored.
    std::optional<Json> blob;
    /// The copy's revision, which only the backend compares.
    std::optional<QString> updatedAt;

    /// Fails with a `TypeError`.
    static SettingsSyncRecord fromJson(const Json& object);
};

} // namespace tovrin
