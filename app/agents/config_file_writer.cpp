/*
 * Puts new contents into a temporary file beside the target and renames it over the target, while
 * a backup is written straight to a name that was free. Both ways go through `writeAndClose`,
 * which takes over the descriptor, so that its callers only have to unlink the file when it
 * throws. The folder is flushed last, once the file is complete under its final name.
 */
#include "app/agents/config_file_writer.h"

#include "toolkit/errors.h"
#include "toolkit/files.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace tovrin {
namespace {

// Bounds the walk, so that links in a circle end in an error.
constexpr int maximumLinks = 40;
constexpr mode_t newFileMode = S_IRUSR | S_IWUSR;

QByteArray encoded(const QString& path) {
    return QFile::encodeName(path);
}

// The default reason is `errno` at the call, so code that closes a descriptor first has to save it
// and pass it in.
FileSystemError failure(const char* message, const QString& path, int reason = errno) {
    return FileSystemError(message, path, qt_error_string(reason));
}

/// The path that the links lead to, which need not exist.
QString followLinks(const QString& path) {
    QString current = path;
    for (int link = 0; link < maximumLinks; ++link) {
        const QFileInfo info(current);
        if (!info.isSymLink())
            return current;
        // Qt gives an absolute path here, so a relative link is resolved against its own folder.
        const QString target = info.symLinkTarget();
        if (target.isEmpty())
            throw FileSystemError("Cannot follow link", current);
        current = target;
    }
    throw FileSystemError("Cannot follow link", path, qt_error_string(ELOOP));
}

/// The file's permission bits, or none when it does not exist.
std::optional<mode_t> modeOf(const QString& path) {
    struct stat status {};
    // `stat` follows links. The mask drops the file type and keeps the permission, set-id and
    // sticky bits.
    if (::stat(encoded(path).constData(), &status) == 0)
        return status.st_mode & 07777;
    if (errno == ENOENT)
        return std::nullopt;
    throw failure("Cannot read file", path);
}

/// Writes everything to the open file, gives it the mode and flushes it to disk; closes it either way.
void writeAndClose(int descriptor, const QByteArray& bytes, mode_t mode, const QString& path) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        // `write` may take fewer bytes than it was given, so each round goes on from `done`.
        const ssize_t written =
            ::write(descriptor, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            const int reason = errno;
            ::close(descriptor);
            throw failure("Cannot write file", path, reason);
        }
        done += written;
    }
    // `fchmod` is not narrowed by the umask, as a mode given to `open` is. The flush comes before
    // the caller's rename, so that the new name can't reach the disk ahead of the contents.
    if (::fchmod(descriptor, mode) != 0 || ::fsync(descriptor) != 0) {
        const int reason = errno;
        ::close(descriptor);
        throw failure("Cannot write file", path, reason);
    }
    if (::close(descriptor) != 0)
        throw failure("Cannot write file", path);
}

// Makes the new folder entry last through a crash. Failure is ignored, as the file is already in
// place.
void syncFolder(const QString& folder) {
    const int descriptor = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    ::fsync(descriptor);
    ::close(descriptor);
}

} // namespace

void replaceConfigFile(const QString& path, const QByteArray& bytes) {
    const QString target = followLinks(path);
    const QString folder = parentFolder(target);
    createPrivateFolder(folder);
    const mode_t mode = modeOf(target).value_or(newFileMode);

    // In the target's folder, because `rename` can't cross file systems. `mkostemp` writes the
    // real name over the X's in this buffer.
    QByteArray temporary = encoded(target) + ".tovrin-XXXXXX";
    const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0)
        throw failure("Cannot write file", QFile::decodeName(temporary));
    try {
        writeAndClose(descriptor, bytes, mode, target);
        if (::rename(temporary.constData(), encoded(target).constData()) != 0)
            throw failure("Cannot replace file", target);
    } catch (...) {
        ::unlink(temporary.constData());
        throw;
    }
    syncFolder(folder);
}

QString backUpConfigFile(const QString& path, const QString& backupPath) {
    const QByteArray bytes = readFile(path);
    const mode_t mode = modeOf(path).value_or(newFileMode);
    for (int number = 1;; ++number) {
        QString candidate = number == 1 ? backupPath : backupPath + "-" + QString::number(number);
        // `O_EXCL` tests the name and creates the file in one step; a name that is taken, even by
        // a link, gives `EEXIST` and the next number. The file stays private until `writeAndClose`
        // sets its mode.
        const int descriptor = ::open(encoded(candidate).constData(),
                                      O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, newFileMode);
        if (descriptor < 0 && errno == EEXIST)
            continue;
        if (descriptor < 0)
            throw failure("Cannot write file", candidate);
        try {
            writeAndClose(descriptor, bytes, mode, candidate);
        } catch (...) {
            ::unlink(encoded(candidate).constData());
            throw;
        }
        syncFolder(parentFolder(candidate));
        return candidate;
    }
}

} // namespace tovrin
