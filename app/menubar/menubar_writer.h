// Keeps the menu's own choices in menubar.json.
#pragma once

#include "app/menubar/menu_prefs.h"
#include "app/settings/serial_file_writer.h"

namespace tovrin {

class MenuBarWriter {
public:
    /// `path` is the application-support folder followed by "/menubar.json".
    explicit MenuBarWriter(QString path) : file_(std::move(path)) {}

    const QString& path() const { return file_.path(); }

    /// Never fails: a file that is missing or damaged in any way gives the defaults, and stays until the
    /// next write replaces it.
    Task<MenuPrefs> read() const;
    /// Whole or not at all, in the order of the calls, so that a crash leaves the old choices or the new
    /// ones. Fails with a `FileSystemError`.
    Task<> write(const MenuPrefs& prefs) const;

private:
    SerialFileWriter file_;
};

} // namespace tovrin
