// Whole-file reading and writing. Every failure is a FileSystemError.
#pragma once

#include "toolkit/errors.h"

#include <QByteArray>
#include <QString>

namespace tovrin {

QByteArray readFile(const QString& path);

/// Writes a file that only the user can read.
void writeFile(const QString& path, const QByteArray& bytes);

/// Writes the path followed by ".tmp", flushes it to disk and renames it, so that a crash leaves
/// the old or the new file, whole. Creates the folder when it is missing.
void replaceFile(const QString& path, const QByteArray& bytes);

/// Replaces `to` in one step when it exists.
void renameFile(const QString& from, const QString& to);

/// Keeps a file that could not be read under its name followed by ".corrupt-" and the microseconds since
/// 1970-01-01 UTC, so that the write that would replace it loses nothing of the user's.
void putFileAside(const QString& path);

/// Creates the folder and its missing parents, open to the user alone.
void createPrivateFolder(const QString& path);

QString parentFolder(const QString& path);

} // namespace tovrin
