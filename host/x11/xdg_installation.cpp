/*
 * Manages the program's autostart entry in the user's configuration folder and looks for its
 * desktop entry near the program. The status is read afresh from the file at each call, and the
 * Exec line that registering writes is the one that the status check looks for.
 */
#include "host/x11/xdg_installation.h"

#include "toolkit/files.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

namespace tovrin::host {
namespace {

QString entryName() {
    return QString(applicationId) + ".desktop";
}

QString autostartEntry() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/autostart/" +
           entryName();
}

/// The path is quoted as an argument, and the result escaped as a value.
QString execLine(QString program) {
    // Two layers of escaping, the argument's first: /opt/a$b becomes /opt/a\$b here, and the next
    // line doubles the backslash to /opt/a\\$b. A line break is replaced last, or the backslash of
    // its \n would be doubled too.
    program.replace(QRegularExpression(R"((["`$\\]))"), R"(\\1)").replace('%', "%%");
    return "Exec=\"" + program.replace('\\', R"(\\)").replace('\n', R"(\n)") + '"';
}

} // namespace

Version XdgInstallation::version() {
    return {.shortVersion = QCoreApplication::applicationVersion()};
}

bool XdgInstallation::isInstalled() {
    return QFile::exists(parentFolder(programPath_) + "/../share/applications/" + entryName());
}

LoginItemStatus XdgInstallation::loginItemStatus() {
    QFile entry(autostartEntry());
    if (!entry.open(QFile::ReadOnly))
        return entry.exists() ? LoginItemStatus::notFound : LoginItemStatus::disabled;
    const QStringList lines = QString::fromUtf8(entry.readAll()).split('\n');
    if (lines.contains("Hidden=true") || lines.contains("X-GNOME-Autostart-enabled=false"))
        return LoginItemStatus::requiresApproval;
    // An entry for another path, such as one left behind when the program moved, counts as not
    // found, and registering then overwrites it.
    return lines.contains(execLine(programPath_)) ? LoginItemStatus::enabled : LoginItemStatus::notFound;
}

void XdgInstallation::registerLoginItem() {
    // App registers at every start, which must not overrule the user.
    if (loginItemStatus() == LoginItemStatus::requiresApproval)
        return;
    const QStringList lines{"[Desktop Entry]", "Type=Application", "Name=Tovrin",
                            QString("Icon=") + applicationId, execLine(programPath_)};
    replaceFile(autostartEntry(), (lines.join('\n') + '\n').toUtf8());
}

void XdgInstallation::unregisterLoginItem() {
    if (QFile entry(autostartEntry()); !entry.remove())
        throw FileSystemError("Cannot delete file", entry.fileName(), entry.errorString());
}

} // namespace tovrin::host
