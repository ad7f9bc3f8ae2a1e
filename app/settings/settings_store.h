// Keeps the settings in settings.json.
#pragma once

#include "app/settings/serial_file_writer.h"
#include "app/settings/settings.h"

namespace tovrin {

class SettingsStore {
public:
    /// `folder` is the application-support folder.
    explicit SettingsStore(const QString& folder) : writer_(folder + "/settings.json") {}

    const QString& file() const { return writer_.path(); }

    /// Never fails: whatever is wrong with the file, the answer is the defaults.
    Settings load();
    /// Fails with a `FileSystemError`.
    Task<> save(Settings settings);

private:
    Settings read(const Settings& defaults) const;

    SerialFileWriter writer_;
    /// The file could not be loaded, but may hold the user's whole dictionary.
    bool keepBeforeSaving_ = false;
};

} // namespace tovrin
