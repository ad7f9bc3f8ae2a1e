/*
 * Serves reads and writes from a plain map that the test can fill and inspect directly. Each
 * operation first passes through the shared step that waits and then fails on demand.
 */
#include "tests/support/memory_keychain.h"

#include "toolkit/errors.h"

namespace tovrin::test {

Task<> MemoryKeychain::access() const {
    co_await nextTurn();
    if (failure)
        throw PlatformError(*failure);
}

Task<std::optional<QString>> MemoryKeychain::read(QString key) {
    // Copied before the first wait, so a test may clear or replace the gate meanwhile.
    const auto gate = readGate;
    co_await access();
    const auto value = items.contains(key) ? std::optional(items.at(key)) : std::nullopt;
    if (gate)
        co_await *gate;
    co_return value;
}

Task<> MemoryKeychain::write(QString key, QString value) {
    co_await access();
    items[key] = value;
}

Task<> MemoryKeychain::remove(QString key) {
    co_await access();
    items.erase(key);
}

} // namespace tovrin::test
