#include "toolkit/files.h"

#include "toolkit/clock.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace tovrin {
namespace {

/// Writes all of the bytes, however few the system takes at a time.
bool writeAll(int descriptor, const QByteArray& bytes) {
    for (qsizetype written = 0; written < bytes.size();) {
        const ssize_t step = ::write(descriptor, bytes.constData() + written,
                                     static_cast<std::size_t>(bytes.size() - written));
        if (step < 0 && errno == EINTR)
            continue;
        if (step <= 0) {
            if (step == 0)
                errno = EIO;
            return false;
        }
        written += step;
    }
    return true;
}

/// So that the rename that has just been made survives a loss of power. Best effort: the new file is in
/// place either way.
void flushFolder(const QString& folder) {
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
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
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly, QFile::ReadOwner | QFile::WriteOwner) ||
        file.write(bytes) != bytes.size() || !file.flush())
        throw FileSystemError("Cannot write file", path, file.errorString());
}

void replaceFile(const QString& path, const QByteArray& bytes) {
    const QString folder = parentFolder(path);
    createPrivateFolder(folder);
    // A temporary file of this write's own, made here and nowhere else: another process that replaces the
    // same file at the same moment can neither write into it nor rename it.
    QByteArray temporary = QFile::encodeName(path) + ".tmp-XXXXXX";
    const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0)
        throw FileSystemError("Cannot write file", path, qt_error_string(errno));
    int failure = 0;
    if (!writeAll(descriptor, bytes) || ::fsync(descriptor) != 0)
        failure = errno;
    if (::close(descriptor) != 0 && failure == 0)
        failure = errno;
    if (failure == 0 && std::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0)
        failure = errno;
    if (failure != 0) {
        ::unlink(temporary.constData());
        throw FileSystemError("Cannot write file", path, qt_error_string(failure));
    }
    flushFolder(folder);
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
