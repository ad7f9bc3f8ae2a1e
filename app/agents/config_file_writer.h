// Writing the agents' configuration files, which their users also edit by hand: never in place, never
// over a backup, and keeping the file's mode.
#pragma once

#include <QByteArray>
#include <QString>

namespace tovrin {

/// Replaces the file in one step: a crash leaves the old file or the new one, whole. A symbolic link is
/// followed and stays a link; the file keeps its mode, and a new one is open to the user alone. Creates
/// the missing folders. Fails with a `FileSystemError`.
void replaceConfigFile(const QString& path, const QByteArray& bytes);

/// Copies the file, with its mode, to the backup path, or when a file has that name already, to the first
/// free one of that path followed by "-2", "-3" and so on. Gives the path written. Fails with a
/// `FileSystemError`.
QString backUpConfigFile(const QString& path, const QString& backupPath);

} // namespace tovrin
