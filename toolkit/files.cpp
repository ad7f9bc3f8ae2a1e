#include "toolkit/files.h"

#include "toolkit/clock.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace tovrin {
namespace {

enum class Flush { toSystem, toDisk };

void write(const QString& path, const QByteArray& bytes, Flush flush) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly, QFile::ReadOwner | QFile::WriteOwner) ||
        file.write(bytes) != bytes.size() || !file.flush())
        throw FileSystemError("Cannot write file", path, file.errorString());
    if (flush == Flush::toDisk && ::fsync(file.handle()) != 0)
        throw FileSystemError("Cannot write file", path, qt_error_string(errno));
}

} // namespace

QByteArray readFile(const QString& path) {
    QFile file(path);
    QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (file.error() != QFile::NoError)
        throw FileSystemError("Cannot read file", path, file.errorString());
    return bytes;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    write(path, bytes, Flush::toSystem);
}

void replaceFile(const QString& path, const QByteArray& bytes) {
    createPrivateFolder(parentFolder(path));
    write(path + ".tmp", bytes, Flush::toDisk);
    renameFile(path + ".tmp", path);
}

void renameFile(const QString& from, const QString& to) {
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw FileSystemError("Cannot rename file", from, qt_error_string(errno));
}

void putFileAside(const QString& path) {
    renameFile(path, path + ".corrupt-" + QString::number(systemClock().now().time_since_epoch().count()));
}

void createPrivateFolder(const QString& path) {
    if (QFileInfo(path).isDir())
        return;
    createPrivateFolder(parentFolder(path));
    if (::mkdir(QFile::encodeName(path).constData(), S_IRWXU) != 0) {
        const int reason = errno;
        // Another process may have been quicker.
        if (!QFileInfo(path).isDir())
            throw FileSystemError("Cannot create folder", path, qt_error_string(reason));
    }
}

QString parentFolder(const QString& path) {
    return QFileInfo(path).absolutePath();
}

} // namespace tovrin
