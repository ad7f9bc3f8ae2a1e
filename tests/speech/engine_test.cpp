/*
 * Checks how engine settings become a speech engine: one that talks to a whisper server with the
 * command-line program as fallback, that program alone, or the system's own recogniser. The tests
 * decide what can be found: PATH names one scratch folder, an HTTP peer plays the server on the
 * registry's single port, and the registry's process starter throws. A server therefore becomes
 * ready only if the peer answers like one. Factories are made afresh for each call, but the
 * servers live in the shared registry. Building a server engine begins an asynchronous start, so
 * the tests poll for readiness.
 */
#include "app/dictation/speech/engine_factory.h"
#include "app/dictation/speech/model_manager.h"
#include "tests/speech/standin.h"
#include "tests/support/http_peer.h"
#include "tests/support/manual_clock.h"

#include <QCryptographicHash>

namespace tovrin::test {
namespace {

const PeerReply whisperHome{200, "", {{"Server", "whisper.cpp"}}};

class Engines : public testing::Test {
protected:
    // The body runs after the members are set up, so PATH already names the folder when it is
    // created.
    Engines() { createPrivateFolder(binFolder); }
    // Not in the destructor: a failure here is the test's, not the end of the program.
    void TearDown() override {
        // Building a server engine began a start, which must not outlive what it uses.
        if (const auto server = registry.current())
            await(server->ensureStarted());
    }

    // Hands out the addresses of the registry and the clock, so an engine built by one factory
    // meets the server that another one started.
    EngineFactory factory() {
        return EngineFactory({.servers = &registry,
                              .runProcess = [](Command command) { return runProcess(std::move(command)); },
                              .clock = &clock});
    }
    // An unset executable stands for the bare name "whisper-cli", to be looked up on PATH. An
    // unset model is an error for the factory, unlike a model path whose file is missing.
    static EngineSettings whisper(const std::optional<QString>& executable,
                                  const std::optional<QString>& model) {
        return EngineSettings{}.copyWith([&](EngineSettings& engine) {
            engine.whisperExecutable = executable;
            engine.whisperModelPath = model;
        });
    }
    // The script exits at once: it only has to be found, and a test that expected text from it
    // would fail.
    QString program(const QString& name) const { return writeScript("bin/" + name, "exit 0"); }

    const QString binFolder = scratchPath("bin");
    // Replaces PATH for the test, so a whisper program installed on the machine cannot change
    // which engine is chosen.
    ScopedEnvironment path{"PATH", binFolder};
    HttpPeer peer;
    ManualClock clock;
    std::vector<Command> started;
    // Declared after the peer, the clock and the list of commands, since it uses all three: it is
    // built after them and destroyed before them.
    WhisperServerRegistry registry{{.ports = {peer.port()},
                                    .startProcess = [this](const Command& command) -> Task<ChildProcess> {
                                        // Recorded before the throw, so that an attempted start
                                        // leaves a trace although it fails.
                                        started.push_back(command);
                                        throw ProcessError(command.program, "not in this test");
                                    },
                                    .clock = &clock}};
    QStringList log;
};

TEST_F(Engines, TakeTheServerBesideTheCommandLineProgramWhenTheModelIsThere) {
    const QString cli = program("whisper-cli");
    const QString server = program("whisper-server");
    const QString model = dummyModel();
    peer.on("GET /", whisperHome);
    // The executable is given as a full path, and the server program is expected in the same
    // folder.
    const auto engine = factory().speechEngine(whisper(cli, model));
    const auto* serverEngine = dynamic_cast<const WhisperServerEngine*>(engine.get());
    ASSERT_NE(serverEngine, nullptr);
    EXPECT_EQ(serverEngine->server()->executable(), server);
    EXPECT_EQ(serverEngine->server()->modelPath(), model);
    EXPECT_EQ(serverEngine->fallback()->executable(), cli);
    EXPECT_TRUE(engine->acceptsPrompt());
    EXPECT_TRUE(isServerEngine(engine));
    // Building it has begun a start, here of a server that is already running.
    EXPECT_TRUE(eventually([&] { return readyWhisperServer(engine) == serverEngine->server(); }));
}

TEST_F(Engines, FallBackToTheCommandLineProgramWithoutAModelFileOrAServerProgram) {
    const QString cli = program("whisper-cli");
    // In turn: no model file, no server program beside the given path, and no server program on
    // PATH. The folder holds only whisper-cli at this point.
    for (const auto& settings : {whisper(cli, scratchPath("missing.bin")), whisper(cli, dummyModel()),
                                 whisper(std::nullopt, dummyModel())}) {
        const auto engine = factory().speechEngine(settings);
        const auto* cliEngine = dynamic_cast<const WhisperCliEngine*>(engine.get());
        ASSERT_NE(cliEngine, nullptr);
        // An unset executable stays the bare name here. The factory does not replace it by the
        // path found.
        EXPECT_EQ(cliEngine->executable(), settings.whisperExecutable.value_or("whisper-cli"));
        EXPECT_FALSE(isServerEngine(engine));
        EXPECT_EQ(readyWhisperServer(engine), nullptr);
    }
    // A server program on PATH serves a command-line program given by name.
    program("whisper-server");
    // These are the third settings of the loop. Only the new script has changed the outcome.
    EXPECT_TRUE(isServerEngine(factory().speechEngine(whisper(std::nullopt, dummyModel()))));
}

TEST_F(Engines, RefuseSettingsWithoutAModelAndLeaveTheSystemsOwnRecogniserAlone) {
    // A model that is not set at all is refused when the engine is built, before anything runs.
    EXPECT_THROW(factory().speechEngine(whisper("whisper-cli", std::nullopt)), ArgumentError);
    // The system engine can be built like the others and only fails once it is asked to
    // transcribe.
    const auto system = factory().speechEngine(EngineSettings{.stt = SttEngineId::system});
    EXPECT_FALSE(system->acceptsPrompt());
    try {
        await(system->transcribe("a.wav", "ko", std::nullopt));
        FAIL() << "no failure";
    } catch (const UnsupportedError& error) {
        EXPECT_EQ(errorText(error), "SystemSttEngine 은 앱의 OS 음성인식이 처리한다");
    }
}

TEST_F(Engines, ReportWhatKeepsLocalDictationFromStarting) {
    const QString model = dummyModel();
    // The program is missing too, since the folder is still empty, yet the model is what gets
    // reported: it takes precedence.
    EXPECT_EQ(localEngineSettings(whisper(std::nullopt, scratchPath("missing.bin")), nullptr).issue,
              DictationIssue::model);
    EXPECT_EQ(localEngineSettings(whisper(std::nullopt, model), nullptr).issue, DictationIssue::executable);
    EXPECT_EQ(localEngineSettings(whisper(scratchPath("nowhere/whisper-cli"), model), nullptr).issue,
              DictationIssue::executable);
    // With an issue found, this function gives null, where the factory itself would build an
    // engine or throw.
    EXPECT_EQ(speechEngine(factory(), whisper(std::nullopt, model), nullptr), nullptr);
    EXPECT_EQ(toString(DictationIssue::executable), "DictationIssue.executable");

    const QString cli = program("whisper-cli");
    const LocalEngineSettings found = localEngineSettings(whisper(std::nullopt, model), nullptr);
    EXPECT_EQ(found.issue, std::nullopt);
    ASSERT_TRUE(found.settings);
    // Unlike the factory, this lookup puts the full path found on PATH in the place of the unset
    // executable.
    EXPECT_EQ(found.settings->whisperExecutable, cli);
    EXPECT_EQ(found.settings->whisperModelPath, model);
    EXPECT_NE(speechEngine(factory(), whisper(std::nullopt, model), nullptr), nullptr);

    const EngineSettings system{.stt = SttEngineId::system};
    // Settings for the system engine pass through unchanged, although they name neither a program
    // nor a model.
    EXPECT_EQ(localEngineSettings(system, nullptr).settings, system);
}

TEST_F(Engines, UseTheManagersModelOnlyOnceItIsProven) {
    const QByteArray bytes = "lmgg" + QByteArray(200, 'm');
    // Taken from the very bytes written below, so the check of the file succeeds once it is run.
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    const QString path = scratchPath("support/models/ggml-large-v3-turbo.bin");
    createPrivateFolder(parentFolder(path));
    writeFile(path, bytes);
    ModelManager models(path, {peer.url("/model"), digest, bytes.size()}, clock);
    const QString other = dummyModel();

    // The file exists and is correct, but naming the manager's own path is not enough while its
    // digest is unchecked.
    EXPECT_EQ(resolveModelPath(whisper(std::nullopt, path), &models), std::nullopt);
    EXPECT_EQ(resolveModelPath(whisper(std::nullopt, std::nullopt), &models), std::nullopt);
    // A file elsewhere is the user's own and needs no proof.
    EXPECT_EQ(resolveModelPath(whisper(std::nullopt, other), &models), other);
    // The argument true means check only: the file on disk is hashed and nothing is requested from
    // the peer.
    await(models.ensureDownloaded(true));
    EXPECT_EQ(resolveModelPath(whisper(std::nullopt, path), &models), path);
    EXPECT_EQ(resolveModelPath(whisper(std::nullopt, std::nullopt), &models), path);
    // A configured file that has vanished gives way to the proven model.
    EXPECT_EQ(resolveModelPath(whisper(std::nullopt, scratchPath("gone.bin")), &models), path);
}

TEST_F(Engines, WarmUpTheServerWithHalfASecondOfSilenceAndLogIt) {
    program("whisper-cli");
    program("whisper-server");
    peer.on("GET /", whisperHome);
    // An empty text is a success here, as silence has no words.
    peer.on("POST /inference", jsonReply({{"text", ""}}));
    const auto logLine = [this](const QString& line) { log.append(line); };
    const EngineSettings settings = whisper(std::nullopt, dummyModel());

    EXPECT_TRUE(await(warmUpWhisperServer(settings, factory(), nullptr, logLine, clock)));
    // The time reads 0ms because it is measured with the manual clock, which nobody advances.
    EXPECT_EQ(log, QStringList{"받아쓰기 서버 준비 0ms (포트 " + QString::number(peer.port()) + ")"});
    const PeerRequest request = peer.requests("POST /inference").at(0);
    // 8000 samples are half a second at the 16,000 samples a second that Whisper works with.
    EXPECT_EQ(request.form.at("file"), silentWav(8000));
    EXPECT_EQ(request.form.at("language"), "ko");
    EXPECT_FALSE(request.form.contains("prompt"));
    EXPECT_NE(readyWhisperServer(speechEngine(factory(), settings, nullptr)), nullptr);

    peer.on("POST /inference", PeerReply{500, "model not loaded"});
    // Makes the next warm-up look for the server again. The peer still answers the probe, so the
    // request for a transcription is what fails.
    registry.current()->markNotReady();
    EXPECT_FALSE(await(warmUpWhisperServer(settings, factory(), nullptr, logLine, clock)));
    EXPECT_EQ(log.last(), "받아쓰기 서버 실패 0ms (포트 " + QString::number(peer.port()) + ")");
    EXPECT_EQ(readyWhisperServer(speechEngine(factory(), settings, nullptr)), nullptr);

    // None of the next three settings leads to a server, so each must return false without writing
    // a line.
    const auto count = log.size();
    EXPECT_FALSE(await(warmUpWhisperServer(std::nullopt, factory(), nullptr, logLine, clock)));
    EXPECT_FALSE(await(
        warmUpWhisperServer(EngineSettings{.stt = SttEngineId::system}, factory(), nullptr, logLine, clock)));
    EXPECT_FALSE(await(warmUpWhisperServer(whisper(std::nullopt, scratchPath("missing.bin")), factory(),
                                           nullptr, logLine, clock)));
    EXPECT_EQ(log.size(), count);
}

TEST_F(Engines, TheCommandLineProgramGetsTheRecordingAndAPromptOnlyWhenThereIsOne) {
    std::vector<Command> commands;
    // The runner only notes the command and returns a finished result, so no process is started.
    WhisperCliEngine cli("m.bin", "whisper-cli", [&](const Command& command) {
        commands.push_back(command);
        return completed(ProcessResult{
            0, "[00:00:00.000 --> 00:00:01.000]   one\n[00:00:01.000 --> 00:00:02.000]  two\n"});
    });
    // A prompt of blanks counts as none. The two output lines lose their time stamps and outer
    // blanks and are joined by one space.
    EXPECT_EQ(await(cli.transcribe("rec.wav", "auto", QString("  "))), "one two");
    EXPECT_EQ(await(cli.transcribe("rec.wav", "ko", QString("토브린."))), "one two");
    EXPECT_EQ(commands, (std::vector<Command>{
                            {"whisper-cli", {"-m", "m.bin", "-l", "auto", "-f", "rec.wav", "-np"}},
                            {"whisper-cli",
                             {"-m", "m.bin", "-l", "ko", "-f", "rec.wav", "-np", "--prompt", "토브린."}}}));
}

TEST_F(Engines, TheStandInCommandLineProgramRecognisesARecording) {
    WhisperCliEngine cli(dummyModel(), standIn("whisper-cli"));
    // The engine is copied into the shared pointer, which leaves cli usable for the failing call
    // below.
    EXPECT_EQ(await(transcribeStep(std::make_shared<WhisperCliEngine>(cli), goForwardRecording(), "en",
                                   QString("Tovrin"))),
              TranscriptionResult{"go forward ten meters"});
    // A model file is no recording: the program fails on it, and that failure must surface as an
    // exception, not as empty text.
    EXPECT_THROW(await(cli.transcribe(dummyModel(), "en", std::nullopt)), EngineException);
}

} // namespace
} // namespace tovrin::test
