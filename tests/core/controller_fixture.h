// A controller on a scripted host, with a keychain in memory, a recorder that hears what the test says,
// and a clock that moves by hand.
#pragma once

#include "app/core/app_controller.h"
#include "app/l10n/localizations.h"
#include "tests/support/fake_host.h"
#include "tests/support/fake_recorder.h"
#include "tests/support/http_peer.h"
#include "tests/support/manual_clock.h"
#include "tests/support/memory_keychain.h"
#include "tests/support/support.h"
#include "toolkit/background.h"
#include "toolkit/files.h"

namespace tovrin::test {

using testing::ElementsAre;
using testing::IsEmpty;

/// A host answer that comes once the gate opens.
inline Task<Json> answerAfter(SharedResult<> gate, Json answer) {
    co_await gate;
    co_return answer;
}

/// A host answer that fails.
inline MethodHandler refusal(const QString& code = "refused") {
    return [code](const MethodCall&) -> Task<Json> { throw PlatformError(code); };
}

struct ControllerTest : testing::Test {
    ControllerTest() = default;
    /// A controller that has the managed services, which must outlive it.
    explicit ControllerTest(ManagedServices* managed) : managed_(managed) {}

    /// What start-up left running ends before the objects it uses.
    void TearDown() override {
        settle();
        await(controller.historyWritten());
        diskThread().waitForDone();
        settle();
    }

    QStringList methodsCalled() const {
        QStringList methods;
        for (const MethodCall& call : host.calls)
            methods << call.method;
        return methods;
    }

    void writeSettings(const Json& object) const {
        replaceFile(folder + "/settings.json", encodeJson(object));
    }

    /// Start-up with the settings file as it is, and the host's first calls forgotten.
    void startUp() {
        await(controller.startUp());
        settle();
        host.calls.clear();
    }

    Json savedSettings() const { return parseJson(readFile(folder + "/settings.json")); }

    /// Starts with a usable model and speech program, English texts and the given settings on top.
    void begin(const Json& extra = Json::object()) {
        startWithModel({{"appLanguage", "en"}, {"language", "en"}, {"onboardingDone", true}}, extra);
        applyLanguageSetting(controller.settings());
    }

    /// Starts up with a model file and a speech program, on these settings with the extra ones on top.
    void startWithModel(Json settings, const Json& extra) {
        replaceFile(model, fakeModelBytes());
        createPrivateFolder(scratchPath("tmp"));
        settings["engine"] = {{"whisperModelPath", model},
                              {"whisperExecutable", writeScript("bin/whisper-cli", "exit 9")}};
        settings.update(extra, true);
        writeSettings(settings);
        startUp();
    }

    QString folder = scratchPath("support");
    FakeHost host;
    NativeBridge bridge{host.messenger()};
    MemoryKeychain keychain;
    FakeRecorder audio;
    ManualClock clock;
    RecorderService recorder{audio, defaultLevelFloor, clock};
    SettingsStore settingsStore{folder};
    HistoryStore historyStore{folder, clock};
    std::vector<Sfx> sounds;
    /// Plays the command-line speech program: each run says the transcript, or waits for the gate first.
    struct ScriptedWhisper {
        QString transcript = "the quick brown fox jumps over the lazy dog";
        std::optional<SharedResult<>> gate;
        std::vector<Command> runs;
    };
    static Task<ProcessResult> runWhisper(std::shared_ptr<ScriptedWhisper> script, Command command) {
        script->runs.push_back(command);
        if (const auto gate = script->gate)
            co_await *gate;
        co_return ProcessResult{0, "[00:00:00.000 --> 00:00:02.000]  " + script->transcript, {}};
    }
    std::shared_ptr<ScriptedWhisper> whisper = std::make_shared<ScriptedWhisper>();
    std::function<std::unique_ptr<ModelManager>()> makeModels;
    /// The model file that `begin` writes.
    QString model = scratchPath("models/model.bin");
    /// Plays a speech server that is already running, for a test that puts a server program beside the
    /// command-line one.
    HttpPeer whisperServer;
    WhisperServerRegistry servers{{.ports = {whisperServer.port()}, .clock = &clock}};
    ManagedServices* managed_ = nullptr;

    AppController controller{
        {bridge, historyStore, SecureStore(keychain), managed_, recorder, settingsStore},
        {
            .clock = &clock,
            .soundPlayer =
                [this](Sfx effect) {
                    sounds.push_back(effect);
                    return completed();
                },
            .engineFactory = EngineFactory({
                .servers = &servers,
                .runProcess =
                    [script = whisper](Command command) { return runWhisper(script, std::move(command)); },
                .clock = &clock,
            }),
            .createModelManager = [this] { return makeModels ? makeModels() : nullptr; },
            .temporaryFolder = scratchPath("tmp"),
        }};
};

} // namespace tovrin::test
