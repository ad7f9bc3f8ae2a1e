/*
 * Picks a folder for lasting data and one for recordings from environment variables, and creates
 * each for its user alone. The path is worked out first as plain text; `applicationSupportPath`
 * stops there, while the other two functions go on to `madePrivate`, which touches the disk.
 */
#include "app/platform/folders.h"

#include "toolkit/files.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace tovrin {
namespace {

const QString folderName = QStringLiteral("/app.brisko.brisko");

// An unset or relative value counts as none: `XDG_DATA_HOME=data` falls through to
// `$HOME/.local/share`.
std::optional<QString> absolutePathIn(const char* variable) {
    const QString path = qEnvironmentVariable(variable);
    return path.startsWith(u'/') ? std::optional(QDir::cleanPath(path)) : std::nullopt;
}

std::optional<QString> userFolder(const char* variable, const QString& belowHome) {
    if (const auto base = absolutePathIn(variable))
        return *base + folderName;
    if (const auto home = absolutePathIn("HOME"))
        return *home + belowHome + folderName;
    return std::nullopt;
}

QString madePrivate(const std::optional<QString>& path) {
    if (!path)
        throw FileSystemError("No home folder", "$HOME");
    createPrivateFolder(*path);
    const auto forOthers = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                           QFile::WriteOther | QFile::ExeOther;
    // Narrows a folder that already exists with wider rights: 0755 becomes 0700, and the owner's
    // own bits stay as they were.
    if (const auto permissions = QFile::permissions(*path); permissions & forOthers)
        QFile::setPermissions(*path, permissions & ~forOthers);
    return *path;
}

} // namespace

std::optional<QString> applicationSupportPath() {
    return userFolder("XDG_DATA_HOME", "/.local/share");
}

QString applicationSupportFolder() {
    return madePrivate(applicationSupportPath());
}

QString temporaryFolder() {
    // The runtime folder is in memory and is emptied at logout, the best place for speech.
    if (const auto runtime = absolutePathIn("XDG_RUNTIME_DIR");
        runtime && QFileInfo(*runtime).ownerId() == ::getuid())
        return madePrivate(*runtime + folderName);
    return madePrivate(userFolder("XDG_CACHE_HOME", "/.cache"));
}

} // namespace tovrin
