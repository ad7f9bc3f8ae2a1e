/*
 * Loads the settings file with its migrations, and writes it back. When reading throws, load
 * answers with the defaults and sets keepBeforeSaving_, and the next save puts the old file aside
 * before replacing it. The standard program's path is left out on saving and filled in again on
 * loading.
 */
#include "app/settings/settings_store.h"

#include "app/settings/local_engine_files.h"
#include "toolkit/clock.h"
#include "toolkit/files.h"

#include <QFileInfo>

namespace tovrin {
namespace {

constexpr const char* customExecutableKey = "customWhisperExecutable";

} // namespace

Settings SettingsStore::load() {
    Settings defaults = freshSettings();
    keepBeforeSaving_ = false;
    try {
        return QFileInfo::exists(file()) ? read(defaults) : defaults;
    } catch (const std::exception&) {
        keepBeforeSaving_ = true;
        return defaults;
    }
}

Settings SettingsStore::read(const Settings& defaults) const {
    const QByteArray bytes = readFile(file());
    // Thrown rather than put aside, so the file stays in place until something is saved.
    if (!bytes.isValidUtf8())
        throw FormatError("Not UTF-8");
    const auto stored = tryParseJson(bytes);
    if (!stored) {
        // If this throws, load still gives the defaults and the next save tries again.
        putFileAside(file());
        return defaults;
    }
    if (!stored->is_object())
        throw TypeError("Not an object");
    return migrateWhisperModelPath(migrateWhisperExecutable(settingsFromJson(*stored, defaults),
                                                            isTrue(member(*stored, customExecutableKey)),
                                                            defaults.engine.whisperExecutable));
}

Task<> SettingsStore::save(Settings settings) {
    if (keepBeforeSaving_ && QFileInfo::exists(file()))
        putFileAside(file());
    // Cleared only after the file was put aside; if that throws, the flag stands for the next
    // save.
    keepBeforeSaving_ = false;

    // The standard program is looked up at every start, so its path of today is not written down.
    auto& executable = settings.engine.whisperExecutable;
    if (executable == defaultWhisperCliPath())
        executable.reset();
    Json object = settings.toJson();
    // Marks a remaining path as the user's own, so the next load keeps it even if it looks like an
    // old standard path.
    putUnless(object, customExecutableKey, executable.has_value(), false);
    co_await writer_.write(encodeJson(object, 2));
}

} // namespace tovrin
