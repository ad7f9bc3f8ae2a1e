/*
 * Runs the keyboard's entry, imeMain, in process and talks to it over a method channel as a phone
 * would. The fixture holds the host end and records the calls the app makes; imeMain gets the
 * other end of the same pair. CloudPeer stands in for the services, while settings go through a
 * file and secrets through the keyring. One test dictates through the backend, the other with the
 * user's own key.
 */
#include "app/entry_points.h"
#include "app/platform/folders.h"
#include "app/platform/secure_store.h"
#include "app/settings/history_store.h"
#include "tests/support/cloud_peer.h"
#include "tests/support/fake_recorder.h"
#include "toolkit/files.h"
#include "toolkit/method_channel.h"

namespace tovrin::test {
namespace {

const QString key = "sk-keyboard-0123456789";

/// What the phone keyboard does: loads App, starts its entry and listens on the channel.
class LoadedLibrary : public testing::Test {
protected:
    LoadedLibrary() {
        keyboard.setHandler([this](const MethodCall& call) {
            heard.append(call.method);
            return completed(Json());
        });
        writeFile(wav, speechWav());
        peer.on(openAiSpeechRoute, textReply("깃허브에 올려 줘"));
        // The two refining routes answer with different endings, "." here and "!" on refineRoute,
        // so the text of a dictation tells which one served it.
        peer.on(chatRoute, chatReply("GitHub에 올려 줘."));
        peer.on(backendSpeechRoute, textReply("깃허브에 올려 줘"));
        peer.on(refineRoute, textReply("GitHub에 올려 줘!"));
        // The keyring outlives each test; the folders do not.
        await(deleteApiKey(SecureStore(), ApiProvider::openai));
        for (const char* item : {"brisko.managed.token", "brisko.managed.deviceId"})
            await(ManagedSecureStore().remove(item));
    }

public:
    ~LoadedLibrary() override {
        // The entry goes first and pending events run out while the channel, the handler and the
        // list it appends to still exist.
        engine.reset();
        settle();
    }

protected:
    void writeSettings(const Json& settings) const {
        writeFile(applicationSupportFolder() + "/settings.json", encodeJson(settings));
    }
    Json call(const QString& method, Json arguments = nullptr) const {
        return await(keyboard.invoke(method, std::move(arguments)));
    }
    Json dictate() const {
        return call("dictate", {{"wavPath", wav}, {"pressedMs", 1800}, {"appName", "Notes"}});
    }

    CloudPeer peer;
    MessengerPair messengers;
    MethodChannel keyboard{messengers.host, "app.brisko/ime"};
    QStringList heard;
    QString wav = scratchPath("speech.wav");
    std::unique_ptr<QObject> engine;
};

TEST_F(LoadedLibrary, ServesTheKeyboardOnTheBackend) {
    engine = imeMain(messengers.app);
    ASSERT_TRUE(eventually([&] { return heard.contains("ready"); }));
    // No settings file has been written yet, so dictation is refused with a code, and the peer
    // must not see a single request.
    EXPECT_EQ(call("status"), Json({{"hasKey", false}, {"refineOn", false}, {"managed", false}}));
    EXPECT_EQ(dictate(), Json({{"status", "error"}, {"code", "no_key"}}));
    EXPECT_TRUE(peer.requests().empty());

    // The entry is already running, so the next status shows that it takes up a changed file
    // without a restart.
    writeSettings({{"aiConsent", "granted"}});
    EXPECT_EQ(call("status"), Json({{"hasKey", true}, {"refineOn", true}, {"managed", true}}));
    const Json reply = dictate();
    EXPECT_EQ(reply["status"], "ok");
    EXPECT_EQ(reply["text"], "GitHub에 올려 줘!");
    EXPECT_TRUE(heard.contains("stage"));

    // The device's token went to the keyring, and to no file.
    const auto token = await(ManagedSecureStore().read("brisko.managed.token"));
    EXPECT_EQ(token, "device-token");
    const QList<HistoryEntry> kept = HistoryStore::read(applicationSupportFolder() + "/history.json").items;
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept.at(0).appName, "Notes");
    for (const char* file : {"/history.json", "/settings.json"})
        EXPECT_FALSE(readFile(applicationSupportFolder() + file).contains("device-token")) << file;
}

TEST_F(LoadedLibrary, ServesTheKeyboardWithTheUsersKey) {
    const ScopedEnvironment noBackend("TOVRIN_BACKEND_URL", "");
    // Key and settings are in place before the entry starts, so its first status already counts
    // them.
    await(writeApiKey(SecureStore(), ApiProvider::openai, key));
    writeSettings({{"aiConsent", "granted"}});
    engine = imeMain(messengers.app);
    EXPECT_EQ(call("status"), Json({{"hasKey", true}, {"refineOn", true}, {"managed", false}}));
    EXPECT_EQ(dictate()["text"], "GitHub에 올려 줘.");
    EXPECT_EQ(peer.requests(chatRoute).at(0).headers.at("authorization"), "Bearer " + key);
    // With the user's own key the device is not registered at all.
    EXPECT_EQ(peer.requests("POST /v1/device/register").size(), 0U);

    // Once the keyboard drops the engine, nobody answers on the channel.
    engine.reset();
    EXPECT_THROW(call("status"), NotImplementedError);
}

} // namespace
} // namespace tovrin::test
