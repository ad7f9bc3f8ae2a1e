// A keychain in memory that a test can slow down or break.
#pragma once

#include "app/platform/keychain.h"
#include "toolkit/shared_result.h"

#include <map>

namespace tovrin::test {

class MemoryKeychain final : public Keychain {
public:
    Task<std::optional<QString>> read(QString key) override;
    Task<> write(QString key, QString value) override;
    Task<> remove(QString key) override;

    std::map<QString, QString> items;
    /// While set, every operation fails with a `PlatformError` of this code.
    std::optional<QString> failure;
    /// While set, a read takes its value at once but answers only when this completes.
    std::optional<SharedResult<>> readGate;

private:
    Task<> access() const;
};

} // namespace tovrin::test
