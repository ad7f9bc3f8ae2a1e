/*
 * Exercises storing, reading and removing the OpenAI key against a fake keychain whose reads can
 * be held back or made to fail. The controller keeps its own lists of stored and unavailable keys,
 * so the tests compare those lists with the keychain's items.
 */
#include "tests/core/controller_fixture.h"

namespace tovrin::test {
namespace {

const QString openAiItem = apiKeyStorageKey(ApiProvider::openai);

TEST_F(ControllerTest, ASaveOrRemovalWinsOverTheSlowerReadThatStartedBefore) {
    // The gate holds the read open; settle() lets the refresh get as far as the gate before the
    // save starts.
    keychain.readGate = SharedResult<>();
    Task<> check = controller.refreshStoredKeys();
    settle();
    await(controller.saveOpenAiKey("  sk-new \n"));
    keychain.readGate->complete();
    await(std::move(check));
    // Surrounding blanks are trimmed: "  sk-new \n" is stored as "sk-new".
    EXPECT_EQ(keychain.items.at(openAiItem), "sk-new");
    EXPECT_THAT(controller.storedKeys(), ElementsAre(ApiProvider::openai));

    // The first gate is already completed and would hold nothing back, so the removal needs a new
    // one.
    keychain.readGate = SharedResult<>();
    check = controller.refreshStoredKeys();
    settle();
    await(controller.removeOpenAiKey());
    keychain.readGate->complete();
    await(std::move(check));
    EXPECT_THAT(controller.storedKeys(), IsEmpty());
    EXPECT_FALSE(keychain.items.contains(openAiItem));
}

TEST_F(ControllerTest, BlanksAloneAreNoKey) {
    await(controller.saveOpenAiKey(" \t "));
    EXPECT_TRUE(keychain.items.empty());
    EXPECT_THAT(controller.storedKeys(), IsEmpty());
}

TEST_F(ControllerTest, AKeychainThatFailsIsTriedAgainOnTheNextResume) {
    keychain.items[openAiItem] = "sk-stored";
    keychain.failure = "locked";
    startUp();
    // A failed read counts the key as unavailable, not as absent, which is what lets a later retry
    // find it.
    EXPECT_THAT(controller.unavailableKeys(), ElementsAre(ApiProvider::openai));
    EXPECT_THAT(controller.storedKeys(), IsEmpty());
    EXPECT_TRUE(controller.logLines().back().endsWith(" Key storage unavailable (openai, locked)"));

    await(controller.retryUnavailableKeys());
    EXPECT_THAT(controller.unavailableKeys(), ElementsAre(ApiProvider::openai)) << "failed once more";

    keychain.failure.reset();
    await(controller.retryUnavailableKeys());
    EXPECT_THAT(controller.unavailableKeys(), IsEmpty());
    EXPECT_THAT(controller.storedKeys(), ElementsAre(ApiProvider::openai));
}

TEST_F(ControllerTest, TheKeyIsHandedOutOnlyWithConsent) {
    keychain.items[openAiItem] = "sk-stored";
    startUp();
    EXPECT_EQ(await(controller.personalOpenAiKey()), std::nullopt);
    EXPECT_FALSE(controller.refineAvailable());
    EXPECT_FALSE(controller.openAiKeyMissing(false));

    await(controller.applySettings(
        controller.settings().copyWith([](Settings& s) { s.aiConsent = "granted"; })));
    EXPECT_EQ(await(controller.personalOpenAiKey()), "sk-stored");
    EXPECT_TRUE(controller.refineAvailable());
    // The settings were saved just above, so the file exists and would show a leaked key.
    EXPECT_FALSE(readFile(folder + "/settings.json").contains("sk-stored"));
}

} // namespace
} // namespace tovrin::test
