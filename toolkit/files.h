// Whole-file reading and writing. Every failure is a FileSystemError.
#pragma once

#include "toolkit/errors.h"

#include <QByteArray>
#include <QString>

namespace tovrin {

QByteArray readFile(const QString& path);

/// Writes a file that only the user can read.
void writeFile(const QString& path, const QByteArray& bytes);

/// Writes a temporary file of its own beside the path (its name followed by ".tmp-" and six characters),
/// flushes it to disk and renames it over the path, so that a crash, or another process replacing the
/// file at the same time, leaves one whole file: the old one or one of the new ones. A write that fails
/// removes its temporary file. Creates the folder when it is missing.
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
