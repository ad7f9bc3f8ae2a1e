// The dictation page's test field in the host's real window, dictated into with the real hold key.
#include "app/core/app_controller.h"
#include "app/pages/dictation_page.h"
#include "app/pages/dictation_test_area.h"
#include "app/ui/text_area.h"
#include "host/bridge.h"
#include "host/x11/x11_platform.h"
#include "tests/support/desktop/desktop.h"
#include "tests/support/fake_recorder.h"
#include "tests/support/manual_clock.h"
#include "tests/support/memory_keychain.h"
#include "tests/support/support.h"
#include "toolkit/files.h"

#include <QTest>

namespace tovrin::test {
namespace {

// Used both for the transcript and for the text expected in the field, so the two cannot drift
// apart.
const QString spoken = "the quick brown fox jumps over the lazy dog";

// Takes the place of running the speech program: whatever the command, it succeeds with one line
// of output. The time stamp in front has to be removed on the way, as the field is expected to
// hold the words alone.
Task<ProcessResult> sayTheTranscript(Command /*command*/) {
    co_return ProcessResult{0, "[00:00:00.000 --> 00:00:02.000]  " + spoken, {}};
}

struct TestAreaOnTheDesktop : testing::Test {
    TestAreaOnTheDesktop() {
        replaceFile(folder + "/model.bin", fakeModelBytes());
        createPrivateFolder(scratchPath("tmp"));
        // Written before startUp(), which loads it. The script named here would exit with 9, so
        // the words in the field can come only from sayTheTranscript().
        replaceFile(folder + "/settings.json",
                    encodeJson(Json{{"appLanguage", "en"},
                                    {"language", "en"},
                                    {"onboardingDone", true},
                                    {"engine",
                                     {{"whisperModelPath", folder + "/model.bin"},
                                      {"whisperExecutable", writeScript("bin/whisper-cli", "exit 9")}}},
                                    {"customWhisperExecutable", true}}));
        auto shown = std::make_unique<DictationPage>(controller, nullptr, std::function<void()>());
        // Taken before the page is moved into the window, which owns it from then on.
        page = shown.get();
        window.emplace(x11.interfaces().workspace, std::move(shown));
        hostBridge.emplace(messengers.host, *window, x11.interfaces(), hostClock);
        // The page fills in once the settings are loaded.
        await(controller.startUp());
        settle();
    }
    ~TestAreaOnTheDesktop() override {
        // Qt hands each key event to the accessibility bus and keeps it until the bus answers.
        QTest::qWait(500);
        // The bridge holds a reference to the window, so it goes first. The window and its page go
        // next, while the controller that the page uses is still alive.
        hostBridge.reset();
        window.reset();
        settle();
    }

    QString folder = scratchPath("support");
    // Joins the two halves: the app's bridge talks on one end and the host's on the other, so key
    // events reach the controller as messages from the host.
    MessengerPair messengers;
    NativeBridge bridge{messengers.app};
    MemoryKeychain keychain;
    FakeRecorder audio;
    ManualClock clock;
    RecorderService recorder{audio, defaultLevelFloor, clock};
    SettingsStore settingsStore{folder};
    HistoryStore historyStore{folder, clock};
    WhisperServerRegistry servers;
    // Declared after the stores, the recorder and the clock it is given, so it is destroyed before
    // them.
    AppController controller{{bridge, historyStore, SecureStore(keychain), nullptr, recorder, settingsStore},
                             {
                                 .clock = &clock,
                                 .soundPlayer = [](Sfx) { return completed(); },
                                 .engineFactory = EngineFactory(
                                     {.servers = &servers, .runProcess = &sayTheTranscript, .clock = &clock}),
                                 .createModelManager = [] { return std::unique_ptr<ModelManager>(); },
                                 .temporaryFolder = scratchPath("tmp"),
                             }};

    // The X11 platform and the host's bridge have clocks of their own, so advancing `clock` in the
    // test moves time for the app alone.
    ManualClock patience;
    ManualClock hostClock;
    host::X11Platform x11{patience};
    std::optional<host::MainWindow> window;
    std::optional<host::BriskoMacBridge> hostBridge;
    DictationPage* page = nullptr;
    /// Shown once the settings are loaded.
    DictationTestArea* area() const { return page->testArea(); }
};

TEST_F(TestAreaOnTheDesktop, HoldingRightAltTypesTheDictationIntoTheField) {
    ASSERT_TRUE(area());
    ASSERT_TRUE(controller.permissionsGranted()) << "the virtual desktop grants what dictation needs";
    window->showMainWindow();
    // The keys below are real ones and go to whichever window has the focus, so typing must wait
    // until this one is active.
    ASSERT_TRUE(eventually([&] { return window->isActiveWindow(); }));
    TextArea* field = area()->field();
    field->setFocus(Qt::MouseFocusReason);
    for (const char* key : {"shift+d", "e", "a", "r"})
        pressKeys(key);
    // The keys arrive through the desktop some time after they are sent. Holding the key before
    // "Dear" is complete could mix the two.
    ASSERT_TRUE(eventually([&] { return field->toPlainText() == "Dear"; }));

    keyDown(Key::rightAlt);
    ASSERT_TRUE(eventually([&] { return controller.isRecording(); }));
    EXPECT_TRUE(controller.isOwnFieldMode());
    EXPECT_TRUE(area()->capturing());
    // The recorder's clock stands still unless it is moved, so this gives the recording a length
    // of two seconds without waiting for them.
    clock.advance(2s);
    keyUp(Key::rightAlt);
    // Letting go ends the recording, but the transcript comes later. The text is settled once the
    // field has stopped capturing and the controller has left its own field mode.
    ASSERT_TRUE(eventually([&] { return !area()->capturing() && !controller.isOwnFieldMode(); }));
    // The field held "Dear" with no space after it, so the space before the dictated words was put
    // in by the dictation.
    EXPECT_EQ(field->toPlainText(), "Dear " + spoken);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_THAT(controller.history(), testing::IsEmpty()) << "nothing of a try is kept";
}

} // namespace
} // namespace tovrin::test
