/*
 * Reads and writes the menu's choices as a JSON file, with the defaults for whatever can't be
 * read.
 */
#include "app/menubar/menubar_writer.h"

#include "toolkit/background.h"
#include "toolkit/files.h"

#include <QFileInfo>

namespace tovrin {
namespace {

MenuPrefs readPrefs(const QString& path) {
    try {
        if (!QFileInfo::exists(path))
            return {};
        const auto stored = tryParseJson(readFile(path));
        if (!stored || !stored->is_object())
            return {};
        // A value of the wrong type throws, and the catch below then gives the defaults for all
        // three choices.
        return menuPrefsFromJson(*stored);
    } catch (const Error&) {
        return {};
    }
}

} // namespace

Task<MenuPrefs> MenuBarWriter::read() const {
    // On the disk thread, behind any write still under way.
    return runInBackground(diskThread(), [path = path()] { return readPrefs(path); });
}

Task<> MenuBarWriter::write(const MenuPrefs& prefs) const {
    return file_.write(encodeJson(menuPrefsToJson(prefs), 2));
}

} // namespace tovrin
