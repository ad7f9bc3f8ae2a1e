/*
 * Takes one item through reading, writing, replacing and removing in the session's keyring, once
 * for each of the two store classes.
 */
#include "app/platform/secure_store.h"
#include "tests/support/support.h"

namespace tovrin::test {
namespace {

// `key` must not be stored beforehand, as the first read expects nothing.
template <typename Store>
void keepsAnItem(const QString& key, const QString& neighbour) {
    const Store store;
    EXPECT_EQ(await(store.read(key)), std::nullopt);
    await(store.write(neighbour, "untouched"));

    await(store.write(key, "sk-first"));
    EXPECT_EQ(await(store.read(key)), "sk-first");
    await(store.write(key, "{\"name\": \"둘째 🔑\"}\n"));
    // Read through a new store, so the value cannot come from the memory of the first.
    EXPECT_EQ(await(Store().read(key)), "{\"name\": \"둘째 🔑\"}\n");

    await(store.remove(key));
    EXPECT_EQ(await(store.read(key)), std::nullopt);
    // Removing what is already gone is not an error.
    EXPECT_NO_THROW(await(store.remove(key)));
    EXPECT_EQ(await(store.read(neighbour)), "untouched");
}

TEST(Keyring, KeepsPersonalKeys) {
    keepsAnItem<SecureStore>(apiKeyStorageKey(ApiProvider::openai), apiKeyStorageKey(ApiProvider::gemini));
}

TEST(Keyring, KeepsManagedItems) {
    keepsAnItem<ManagedSecureStore>("managed.item", "managed.neighbour");
}

} // namespace
} // namespace tovrin::test
