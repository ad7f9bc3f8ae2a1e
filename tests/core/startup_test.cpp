/*
 * Runs start-up against a fake host and checks which calls go out, in what order, and which
 * refusals stop it. The tests prepare settings, history, keys or a model file first, then await
 * start-up and call settle() so that background work can finish. A refused hold key aborts the
 * start, while a refused window or login item does not. The model tests follow a hash that runs on
 * its own thread, and the last test drives the whole application object with its root window.
 */
#include "app/l10n/localizations.h"
#include "app/shell/app_objects.h"
#include "app/shell/root_app.h"
#include "tests/core/controller_fixture.h"

#include <QCryptographicHash>
#include <QSemaphore>

namespace tovrin::test {
namespace {

TEST_F(ControllerTest, AFirstStartTellsTheHostEverythingAndAsksItToShowTheWindow) {
    host.answer("setLaunchAtLogin", "enabled");
    await(controller.startUp());
    settle();

    // ElementsAre also checks the order: the window is configured before anything else, and asking
    // to show it comes last.
    EXPECT_THAT(methodsCalled(), ElementsAre("configureWindow", "setHoldKey", "isAccessibilityTrusted",
                                             "microphoneStatus", "setLaunchAtLogin", "openSettings"));
    // The settings ask for the system's language.
    EXPECT_EQ(host.callsOf("configureWindow").at(0),
              Json({{"appName", lookupAppLocalizations(platformLanguage()).appName()},
                    {"width", 880.0},
                    {"height", 600.0},
                    {"minWidth", 760.0},
                    {"minHeight", 520.0},
                    {"appearance", "dark"}}));
    EXPECT_EQ(host.callsOf("setHoldKey").at(0), Json({{"keyCode", 61}}));
    EXPECT_EQ(host.callsOf("isAccessibilityTrusted").at(0), Json({{"prompt", false}}));
    EXPECT_TRUE(controller.permissionsGranted());
    // Being the last line, it also shows that nothing was logged after the host's report.
    EXPECT_TRUE(controller.logLines().back().endsWith(" launchAtLogin: enabled"));
    // Nothing is written until something changes.
    EXPECT_FALSE(QFile::exists(folder + "/settings.json"));
}

TEST_F(ControllerTest, AStartAfterOnboardingLeavesTheWindowClosed) {
    writeSettings({{"onboardingDone", true}, {"appearance", "system"}});
    await(controller.startUp());
    settle();
    // With onboarding done, the user gets no window at start.
    EXPECT_THAT(host.callsOf("openSettings"), IsEmpty());
    EXPECT_FALSE(host.callsOf("configureWindow").at(0).contains("appearance"));
}

TEST_F(ControllerTest, TheHostGetsTheProgramsNameInTheLanguageOfTheSettings) {
    // As the screens speak before the settings are loaded, on an English desktop.
    Settings english;
    // Puts the process into English first, so that "토브린" can only come from the loaded settings.
    english.appLanguage = "en";
    applyLanguageSetting(english);
    writeSettings({{"appLanguage", "ko"}});
    await(controller.startUp());
    settle();
    EXPECT_EQ(host.callsOf("configureWindow").at(0).at("appName"), "토브린");
}

TEST_F(ControllerTest, AStoredCodeThatIsNoHoldKeyIsSentAsRightOptionAndKept) {
    writeSettings({{"holdKeyCode", 57}});
    await(controller.startUp());
    // 57 is replaced by 61 only in the call; the stored setting stays as it was, so the start does
    // not overwrite the user's file.
    EXPECT_EQ(host.callsOf("setHoldKey").at(0), Json({{"keyCode", 61}}));
    EXPECT_EQ(controller.settings().holdKeyCode, 57);
}

TEST_F(ControllerTest, ARefusedHoldKeyEndsStartUpBeforeThePermissions) {
    host.handle("setHoldKey", refusal());
    EXPECT_THROW(await(controller.startUp()), PlatformError);
    // Gives any later step the chance to run, so that the empty lists below mean something.
    settle();
    EXPECT_THAT(host.callsOf("isAccessibilityTrusted"), IsEmpty());
    EXPECT_THAT(host.callsOf("openSettings"), IsEmpty());
    EXPECT_THAT(host.callsOf("setLaunchAtLogin"), IsEmpty());
}

TEST_F(ControllerTest, StartUpBringsBackTheHistoryAndTheStoredKeysAndIgnoresWhatTheHostCantDo) {
    HistorySnapshot kept;
    // One entry is an hour old, the other 40 days; only the first lies within the default
    // retention.
    kept.items = {{clock.now() - 1h, "raw", "kept words"}, {clock.now() - 40 * 24h, "raw", "expired"}};
    HistoryStore::write(historyStore.file(), kept);
    keychain.items[apiKeyStorageKey(ApiProvider::openai)] = "sk-test";
    // Unlike a refused hold key, these three refusals must not make startUp() throw.
    host.handle("configureWindow", refusal());
    host.handle("openSettings", refusal());
    host.handle("setLaunchAtLogin", refusal("no login items"));

    await(controller.startUp());
    settle();
    ASSERT_EQ(controller.history().size(), 1);
    EXPECT_EQ(controller.history().at(0).text, "kept words");
    EXPECT_THAT(controller.storedKeys(), ElementsAre(ApiProvider::openai));
    EXPECT_TRUE(controller.logLines().back().contains("launchAtLogin failed: "));
}

TEST_F(ControllerTest, OpeningTheSettingsWindowSelectsDictationAndLogsWhatFails) {
    startUp();
    int shown = 0;
    // The section is selected even though the host then refuses to open the window.
    controller.showDictationSection = [&] { ++shown; };
    host.handle("openSettings", refusal("gone"));
    controller.openSettingsWindow();
    settle();
    EXPECT_EQ(shown, 1);
    EXPECT_THAT(host.callsOf("openSettings"), testing::SizeIs(1));
    EXPECT_THAT(controller.logLines().back().toStdString(), testing::HasSubstr("설정 창을 열지 못했어요: "));
}

/// The default model as a user who fetched it by hand left it: complete, and never proven.
struct ModelOnDisk : ControllerTest {
    void SetUp() override {
        replaceFile(path, bytes);
        // The lambda reads `expected` when the manager is created, not here, so a test can still
        // change it after SetUp() and before start-up.
        makeModels = [this] {
            const QString digest =
                QString::fromLatin1(QCryptographicHash::hash(expected, QCryptographicHash::Sha256).toHex());
            return std::make_unique<ModelManager>(
                path, ModelSource{"http://127.0.0.1:9/unused", digest, expected.size()}, clock);
        };
        // The executable exists, so that the only issue left to report is the model.
        writeSettings({{"onboardingDone", true},
                       {"engine", {{"whisperExecutable", writeScript("bin/whisper-cli", "exit 9")}}}});
    }

    void TearDown() override {
        // The thread's tasks use members of this object, such as the semaphore, and must end
        // before it is destroyed.
        hashingThread().waitForDone();
        ControllerTest::TearDown();
    }

    /// Start-up with the hashing thread kept busy, so that it has to end before the model is proven.
    const ModelManager* startUpWhileHashingWaits() {
        // The semaphore starts at zero, so this task blocks and the model's hash has to queue
        // behind it.
        hashingThread().start([this] { hashing.acquire(); });
        await(controller.startUp());
        const ModelManager* models = controller.existingModelManager();
        EXPECT_THAT(host.callsOf("setHoldKey"), testing::SizeIs(1));
        // A missing manager reads as idle, which fails the check without dereferencing null. The
        // pointer may therefore be null on return, and the callers assert on it.
        EXPECT_EQ(models ? models->phase() : ModelDownloadPhase::idle, ModelDownloadPhase::verifying);
        EXPECT_EQ(controller.localEngineSettings().issue, DictationIssue::model);
        // Frees the hashing thread; from here on the result may arrive at any time, so callers
        // have to poll for it.
        hashing.release();
        return models;
    }

    QSemaphore hashing;
    QString path = scratchPath("support/models/ggml-large-v3-turbo.bin");
    QByteArray bytes = "lmgg" + QByteArray(4000, 'm');
    // Starts as a copy of the bytes on disk, so it must be declared after them. A test that alters
    // it makes the file on disk the wrong one.
    QByteArray expected = bytes;
};

TEST_F(ModelOnDisk, IsProvenInTheBackgroundAtStartUpAndBecomesTheDictationModel) {
    const ModelManager* started = startUpWhileHashingWaits();
    ASSERT_NE(started, nullptr) << "start-up is the model's first use";
    const ModelManager& models = *started;
    ASSERT_TRUE(eventually([&] { return controller.settings().engine.whisperModelPath == path; }));
    EXPECT_EQ(models.phase(), ModelDownloadPhase::done);
    // The fingerprint is kept beside the model as the record that it was proven.
    EXPECT_EQ(readFile(path + ".verified"), models.modelFingerprint(path)->toUtf8());
    EXPECT_EQ(controller.localEngineSettings().issue, std::nullopt);
    // Memory changes before the file is saved, so the file has to be polled separately.
    EXPECT_TRUE(eventually([&] {
        return member(member(savedSettings(), "engine"), "whisperModelPath") == path.toStdString();
    })) << "kept for the next start";
}

TEST_F(ModelOnDisk, ThatIsNotTheExpectedOneIsKeptButNotUsed) {
    // Changes one byte and keeps the length, so both sides have 4004 bytes and only the digest
    // differs.
    expected[100] = 'x';
    const ModelManager* started = startUpWhileHashingWaits();
    ASSERT_NE(started, nullptr) << "start-up is the model's first use";
    const ModelManager& models = *started;
    ASSERT_TRUE(eventually([&] { return models.phase() == ModelDownloadPhase::failed; }));
    // A wrong digest is reported under this value too, although the sizes agree.
    EXPECT_EQ(models.error(), ModelDownloadError::sizeMismatch);
    // The user fetched this file by hand, so a failed check must not delete it.
    EXPECT_EQ(readFile(path), bytes);
    EXPECT_FALSE(QFile::exists(path + ".verified"));
    EXPECT_EQ(controller.settings().engine.whisperModelPath, std::nullopt);
    EXPECT_EQ(controller.localEngineSettings().issue, DictationIssue::model);
}

TEST(AppStart, ShowsTheWaitingStateUntilStartedThenFollowsPermissionChangesAndHasAMenu) {
    // Host, keychain and clock are declared before the objects that use them, and so outlive them.
    FakeHost host;
    MemoryKeychain keychain;
    ManualClock clock;
    auto created = std::make_unique<AppObjects>(host.messenger(), scratchPath("support"), keychain, clock);
    AppObjects& objects = *created;
    RootApp root(objects.controller, &objects.menuBar);
    EXPECT_EQ(root.home(), RootApp::Home::shell);
    EXPECT_NE(root.findChild<QWidget*>("shell.loading"), nullptr) << "the shell waits for the settings";
    await(startApp(objects));
    settle();
    EXPECT_EQ(root.home(), RootApp::Home::consent) << "a first start asks about AI first";
    EXPECT_TRUE(objects.controller.accessibilityTrusted());
    // The menu bar's first call may come after startApp() has finished, hence the polling.
    ASSERT_TRUE(eventually([&] { return !host.callsOf("setMenubar").empty(); }));
    // Gives the position of a method's first call, or the length of the list if there was none.
    // The wait above makes sure that "setMenubar" is present.
    const auto firstOf = [&](const char* method) {
        return std::ranges::find(host.calls, QString(method), &MethodCall::method) - host.calls.begin();
    };
    EXPECT_GT(firstOf("setMenubar"), firstOf("microphoneStatus")) << "the menu bar starts after start-up";

    // The host's answer changes along with the event, so the outcome is the same whether the
    // controller takes the event's value or asks again.
    host.answer("isAccessibilityTrusted", false);
    host.send("permissionChanged", {{"accessibility", false}});
    EXPECT_FALSE(objects.controller.accessibilityTrusted());
    EXPECT_EQ(objects.controller.appearanceOverride, std::nullopt);
    settle();
}

} // namespace
} // namespace tovrin::test
