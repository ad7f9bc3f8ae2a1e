// Where the program keeps its files. Both folders are created on demand, open to the user alone.
#pragma once

#include <QString>

#include <optional>

namespace tovrin {

/// The application-support folder's path, without touching the disk; none without a home folder.
std::optional<QString> applicationSupportPath();

/// The same folder, created. Fails with a `FileSystemError`.
QString applicationSupportFolder();

/// For recordings and working copies, whose names can be guessed. Fails with a `FileSystemError`.
QString temporaryFolder();

} // namespace tovrin
