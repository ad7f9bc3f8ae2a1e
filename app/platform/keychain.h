// The system's store of secrets.
#pragma once

#include "toolkit/task.h"

#include <QString>

#include <optional>

namespace tovrin {

/// Every operation fails with a `PlatformError` when the store is missing, locked or refuses.
class Keychain {
public:
    virtual ~Keychain() = default;

    /// None when there is no such item.
    virtual Task<std::optional<QString>> read(QString key) = 0;
    virtual Task<> write(QString key, QString value) = 0;
    /// An item that does not exist is no error.
    virtual Task<> remove(QString key) = 0;
};

/// The Secret Service. It never falls back to a file.
Keychain& systemKeychain();

} // namespace tovrin
