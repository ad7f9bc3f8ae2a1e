#include "app/dictation/speech/local_engines.h"
#include "app/dictation/speech/whisper_server.h"
#include "tests/speech/standin.h"
#include "tests/support/http_peer.h"
#include "tests/support/manual_clock.h"

#include <QTcpSocket>

#include <signal.h>

namespace tovrin::test {
namespace {

// Written in other letter case than usual, so recognising the server must not depend on case.
const PeerReply whisperHome{200, "<html></html>", {{"Server", "Whisper.CPP"}}};

// A signal as it was requested. The comparison lets a test check the whole sequence, including its
// order.
struct Signal {
    qint64 processId;
    int signal;
    bool operator==(const Signal&) const = default;
};

// Turns a failure into its text. A task that succeeds gives "no failure", which no expected
// message equals.
QString failureOf(Task<TranscriptionResult> task) {
    try {
        await(std::move(task));
    } catch (const std::exception& error) {
        return errorText(error);
    }
    return "no failure";
}

bool isAlive(qint64 processId) {
    // Signal 0 delivers nothing and only asks whether the process exists. One that has ended but
    // was not yet reaped still counts as alive.
    return ::kill(static_cast<pid_t>(processId), 0) == 0;
}

class Server : public testing::Test {
protected:
    /// Signals are only written down, and no process may be started.
    WhisperServerOptions scripted(std::vector<int> ports) {
        // The command is noted before the throw, so a test can tell a start that failed from one
        // that was never tried.
        return {.ports = std::move(ports),
                .startProcess = [this](const Command& command) -> Task<ChildProcess> {
                    started.push_back(command);
                    throw ProcessError(command.program, "not in this test");
                },
                .signalProcess =
                    [this](qint64 id, int signal) {
                        signals.push_back({id, signal});
                    },
                .clock = &clock};
    }
    /// The stand-in, started for real; signals are written down and sent.
    WhisperServerOptions real(std::vector<int> ports) {
        // No clock is given here, so limits and delays run in real time, as the processes do.
        return {.ports = std::move(ports), .signalProcess = [this](qint64 id, int signal) {
                    signals.push_back({id, signal});
                    signalProcess(id, signal);
                }};
    }

    // Asks what occupies a port. The server object exists only for its probe and is never started,
    // so its program and model need not exist.
    PortUse use(int port) {
        auto prober =
            std::make_shared<WhisperServer>("unused", "unused", WhisperServerOptions{.ports = {port}});
        return await(prober->probePort(port));
    }

    // Besides the servers, this peer also plays other programs' ports, depending on what it
    // answers to GET /.
    HttpPeer peer;
    ManualClock clock;
    std::vector<Command> started;
    std::vector<Signal> signals;
};

TEST_F(Server, UsesAServerThatIsAlreadyThereAndNeverSignalsIt) {
    peer.on("GET /", whisperHome);
    peer.on("POST /inference",
            jsonReply(
                {{"text", " Die Lampe kannst du hier sch\nalten, ganz einfach."},
                 {"segments", {{{"text", " Die Lampe"}, {"no_speech_prob", 0.01}, {"avg_logprob", -0.2}}}}}));
    const auto server =
        std::make_shared<WhisperServer>("whisper-server", dummyModel(), scripted({peer.port()}));
    // No process is needed: the probe recognises the peer by its Server header.
    EXPECT_TRUE(await(server->ensureStarted()));
    EXPECT_TRUE(server->isReady());
    // Ownership decides what stop may do, as only a server that was started here may be signalled.
    EXPECT_FALSE(server->isOwned());
    EXPECT_EQ(server->port(), peer.port());

    const auto result = await(server->transcribe("RIFF-bytes", "de", QString("Tovrin, GitHub.")));
    // The line break inside a word is removed without a blank, so "sch\nalten" becomes "schalten",
    // and the leading blank goes too. The segments below keep their text as it came.
    EXPECT_EQ(result.text, "Die Lampe kannst du hier schalten, ganz einfach.");
    EXPECT_EQ(result.segments, (QList<TranscriptSegment>{{" Die Lampe", 0.01, -0.2}}));
    const PeerRequest request = peer.requests("POST /inference").at(0);
    // Compares the whole form, so an added or dropped field fails the test as well as a changed
    // one.
    EXPECT_EQ(request.form, (std::map<QString, QByteArray>{{"file", "RIFF-bytes"},
                                                           {"language", "de"},
                                                           {"no_language_probabilities", "true"},
                                                           {"prompt", "Tovrin, GitHub."},
                                                           {"response_format", "verbose_json"},
                                                           {"split_on_word", "true"},
                                                           {"temperature", "0"},
                                                           {"token_timestamps", "false"}}));
    EXPECT_EQ(request.fileNames, (std::map<QString, QString>{{"file", "audio.wav"}}));

    // A prompt of blanks and line breaks counts as none, and the field is left out, not sent
    // empty.
    await(server->transcribe("RIFF", "ko", QString(" \n")));
    EXPECT_FALSE(peer.requests("POST /inference").at(1).form.contains("prompt"));

    // For a server that was only found, stopping means no longer using it.
    await(server->stop());
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(signals.empty());
    EXPECT_FALSE(server->isReady());
}

TEST_F(Server, SkipsPortsOfOtherProgramsAndFailsWhenAllAreTaken) {
    HttpPeer other;
    other.on("GET /", PeerReply{200, "", {{"Server", "nginx"}}});
    // Both entries name the same occupied port, so the list runs out without a free one.
    const auto server = std::make_shared<WhisperServer>("whisper-server", dummyModel(),
                                                        scripted({other.port(), other.port()}));
    EXPECT_FALSE(await(server->ensureStarted()));
    EXPECT_TRUE(started.empty());

    // A failed start is not tried again for 30 s.
    const auto withFreePort =
        std::make_shared<WhisperServer>("whisper-server", dummyModel(), scripted({other.port(), freePort()}));
    // Here a port is free and a start is attempted, which fails in the scripted starter.
    EXPECT_FALSE(await(withFreePort->ensureStarted()));
    ASSERT_EQ(started.size(), 1U);
    // The argument at index 5 must be the chosen port, so this also fixes the order of the
    // server's arguments.
    EXPECT_EQ(withFreePort->port(), withFreePort->serverArguments()[5].toInt());
    EXPECT_NE(withFreePort->port(), other.port());
    clock.advance(29s);
    // Refused at once: the number of attempts stays at one after 29 s and rises only when the full
    // 30 s are over.
    EXPECT_FALSE(await(withFreePort->ensureStarted()));
    EXPECT_EQ(started.size(), 1U);
    clock.advance(1s);
    EXPECT_FALSE(await(withFreePort->ensureStarted()));
    EXPECT_EQ(started.size(), 2U);
}

TEST_F(Server, StartsNothingWithoutTheModelOrTheProgram) {
    const int port = freePort();
    // First a missing model, then a missing program. Either must be noticed before the process
    // starter is called.
    for (const auto& [program, model] : {std::pair{QString("whisper-server"), scratchPath("missing.bin")},
                                         std::pair{scratchPath("bin/whisper-server"), dummyModel()}}) {
        const auto server = std::make_shared<WhisperServer>(program, model, scripted({port}));
        EXPECT_FALSE(await(server->ensureStarted()));
    }
    EXPECT_TRUE(started.empty());
}

// An answer that is no transcription, with the full error text it must lead to.
struct BadAnswer {
    const char* name;
    PeerReply reply;
    QString failure;
};

class AnswerOfTheServer : public Server, public testing::WithParamInterface<BadAnswer> {};

TEST_P(AnswerOfTheServer, FailsWithWhatWentWrong) {
    peer.on("GET /", whisperHome);
    peer.on("POST /inference", GetParam().reply);
    const auto server =
        std::make_shared<WhisperServer>("whisper-server", dummyModel(), scripted({peer.port()}));
    // The start has to succeed first, so that the failure below comes from the transcription
    // alone.
    ASSERT_TRUE(await(server->ensureStarted()));
    EXPECT_EQ(failureOf(server->transcribe("RIFF", "ko", std::nullopt)), GetParam().failure);
}

// The status appears in the text only where it is not 200. An "error" member makes a failure even
// of a 200, and so does valid JSON that is not an object. A body of 1000 characters is cut to 300
// and an ellipsis.
INSTANTIATE_TEST_SUITE_P(
    Answers, AnswerOfTheServer,
    testing::Values(BadAnswer{"BadUpload",
                              {400, "failed to read WAV file"},
                              "EngineException(whisper-server, HTTP 400): failed to read WAV file"},
                    BadAnswer{"ErrorMember", jsonReply({{"error", "no 'file' field in the request"}}),
                              "EngineException(whisper-server): no 'file' field in the request"},
                    BadAnswer{"List", jsonReply(Json::array({"text"})),
                              "EngineException(whisper-server): 응답이 JSON 객체가 아니다"},
                    BadAnswer{"LongError",
                              {500, QByteArray(1000, 'e')},
                              "EngineException(whisper-server, HTTP 500): " + QString(300, u'e') + "…"}),
    [](const auto& info) { return info.param.name; });

// Adds an engine that tries the server first and hands the recording to a real command-line
// program if that fails.
class Fallback : public Server {
protected:
    std::shared_ptr<WhisperServerEngine> engine(std::shared_ptr<WhisperServer> server, QString cliProgram) {
        auto cli = std::make_shared<WhisperCliEngine>(model, std::move(cliProgram), [this](Command command) {
            // The copy must be made before the command is moved on, or the list would hold an
            // emptied one.
            commands.push_back(command);
            return runProcess(std::move(command));
        });
        // The 12 s bound the wait for a server that is not ready. They run on the test's clock.
        return std::make_shared<WhisperServerEngine>(std::move(server), std::move(cli), 12s, clock);
    }

    const QString model = dummyModel();
    // Its text occurs in no server answer, so the result alone shows who did the work.
    const QString fakeCli =
        writeScript("whisper-cli", "echo '[00:00:00.000 --> 00:00:01.000]   from the program'");
    std::vector<Command> commands;
};

TEST_F(Fallback, AServerThatFailsOrDiesMidAnswerLeavesTheRecordingToTheProgram) {
    const QString recording = goForwardRecording();
    peer.on("GET /", whisperHome);
    for (const PeerReply& failure :
         {PeerReply{400, "failed to read WAV file"},
          PeerReply{200, R"({"text": " never whole"})", {}, PeerReply::Ending::cutOff},
          jsonReply({{"error", "busy"}})}) {
        peer.on("POST /inference", failure);
        // Each failure gets a new server object, so none inherits the state the previous one left.
        const auto server = std::make_shared<WhisperServer>("whisper-server", model, scripted({peer.port()}));
        const auto local = engine(server, fakeCli);
        const auto result = await(local->transcribeDetailed(recording, "en", QString("GitHub")));
        EXPECT_EQ(result, TranscriptionResult{"from the program"});
        // A failed request withdraws the readiness even though the peer still answers its probe,
        // so the next use looks at the server again.
        EXPECT_FALSE(server->isReady());
    }
    ASSERT_EQ(commands.size(), 3U);
    // The program gets the same recording, language and prompt as the server did.
    EXPECT_EQ(commands[0],
              (Command{fakeCli, {"-m", model, "-l", "en", "-f", recording, "-np", "--prompt", "GitHub"}}));
}

TEST_F(Fallback, AServerThatNeverAnswersGivesUpAfterAMinute) {
    peer.on("GET /", whisperHome);
    peer.on("POST /inference", PeerReply{.ending = PeerReply::Ending::neverAnswered});
    const auto server = std::make_shared<WhisperServer>("whisper-server", model, scripted({peer.port()}));
    // Started beforehand, so the minute measured below covers the request alone and no start.
    ASSERT_TRUE(await(server->ensureStarted()));
    // The engine is a temporary and gone after this line, so the running task has to keep alive
    // whatever it still uses.
    auto task = engine(server, fakeCli)->transcribe(goForwardRecording(), "ko", std::nullopt);
    // The clock may move only once the request is under way. Advanced earlier, the 59 s would pass
    // before the limit began to count.
    ASSERT_TRUE(eventually([&] { return !peer.requests("POST /inference").empty(); }));
    clock.advance(59s);
    EXPECT_FALSE(task.isReady());
    clock.advance(1s);
    EXPECT_EQ(await(std::move(task)), "from the program");
}

// A start that hangs until the test lets go and then fails. Both parameters are taken by value,
// because the coroutine outlives the call that passed them.
Task<ChildProcess> startOnceReleased(SharedResult<> release, Command command) {
    co_await release;
    throw ProcessError(command.program, "not in this test");
}

TEST_F(Fallback, AServerNotReadyInTwelveSecondsLeavesTheRecordingToTheProgram) {
    // Something takes the probe and never answers it, and the server's start hangs: whichever of the
    // two holds it up, only the engine's own limit ends the wait.
    peer.on("GET /", PeerReply{.ending = PeerReply::Ending::neverAnswered});
    const SharedResult<> release;
    WhisperServerOptions options = scripted({peer.port()});
    // A plain function that hands its capture on to the coroutine, which therefore never reaches
    // back into this lambda.
    options.startProcess = [release](Command command) {
        return startOnceReleased(release, std::move(command));
    };
    const auto server = std::make_shared<WhisperServer>("whisper-server", model, options);
    auto task = engine(server, fakeCli)->transcribeDetailed(goForwardRecording(), "ko", std::nullopt);
    // 11 s and 1 s make up the 12 s given to the engine.
    clock.advance(11s);
    EXPECT_FALSE(task.isReady());
    clock.advance(1s);
    EXPECT_EQ(await(std::move(task)), TranscriptionResult{"from the program"});
    // Lets the hanging start run to its end while the fixture it uses still exists.
    release.complete();
    settle();
}

TEST_F(Fallback, AFailingProgramReachesTheCaller) {
    // With neither a model file nor a port the server cannot start, so the program is asked
    // straight away.
    const auto server =
        std::make_shared<WhisperServer>("whisper-server", scratchPath("none.bin"), scripted({}));
    const QString broken = writeScript("broken-cli", "echo '  model is damaged  ' >&2; exit 3");
    // There is nothing left to fall back on, so the error is passed on. The exit code takes the
    // place of the status, and the text is standard error without its outer blanks.
    EXPECT_EQ(failureOf(engine(server, broken)->transcribeDetailed(goForwardRecording(), "ko", std::nullopt)),
              "EngineException(whisper-cli, HTTP 3): model is damaged");
}

TEST_F(Server, TheStandInStartsUnderTheWatchdogRecognisesSpeechAndStops) {
    HttpPeer other;
    other.on("GET /", PeerReply{200, "", {{"Server", "nginx"}}});
    // The first port belongs to another program, so the server has to come up on the second.
    const auto server = std::make_shared<WhisperServer>(standIn("whisper-server"), dummyModel(),
                                                        real({other.port(), freePort()}));
    ASSERT_TRUE(await(server->ensureStarted()));
    EXPECT_TRUE(server->isOwned());
    EXPECT_NE(server->port(), other.port());
    // The id comes from the watchdog's first line and is the server's own, not that of the
    // watchdog.
    ASSERT_TRUE(server->childProcessId());
    const qint64 child = *server->childProcessId();
    EXPECT_TRUE(isAlive(child));

    const auto result = await(server->transcribe(readFile(goForwardRecording()), "en", std::nullopt));
    EXPECT_EQ(result.text, "go forward ten meters");
    ASSERT_EQ(result.segments.size(), 1);
    // Both values are optional. Reading them here also requires that the server sent them and that
    // they were taken over.
    EXPECT_LT(*result.segments[0].noSpeechProb, 0.6);
    EXPECT_GT(*result.segments[0].avgLogprob, -1.0);

    await(server->stop());
    // First the request to end, then the forced end, both sent to the server's id.
    EXPECT_EQ(signals, (std::vector<Signal>{{child, SIGTERM}, {child, SIGKILL}}));
    // The port is still known after the stop, and nothing may listen on it any more.
    EXPECT_EQ(use(server->port()), PortUse::free);
}

TEST_F(Server, TheStandInWrapsLongTextsOnlyWithWordTimingsAndTheCleaningUndoesIt) {
    const auto server =
        std::make_shared<WhisperServer>(standIn("whisper-server"), dummyModel(), real({freePort()}));
    ASSERT_TRUE(await(server->ensureStarted()));
    // Drops the 44-byte WAV header, so that only samples are joined.
    const QByteArray once = readFile(goForwardRecording()).sliced(44);
    // Four copies under one new header make a text long enough to be wrapped.
    const QByteArray wav = wavOf(once + once + once + once);

    // As an older request asked: word timings on, and no word boundaries.
    MultipartForm form;
    // Only the format is asked for. Leaving out the fields for word timings and word boundaries
    // leaves those to the program's defaults.
    form.addField("response_format", "verbose_json");
    form.addFile("file", "audio.wav", wav);
    QUrl url = server->baseUri();
    url.setPath("/inference");
    // Sent past the server object, whose own request would set these fields and clean the text.
    const HttpResponse response = await(HttpClient().send(form.toRequest(url), 60s));
    const QString wrapped = requiredText(member(parseJson(response.body), "text"));
    EXPECT_TRUE(wrapped.contains(u'\n')) << wrapped.toStdString();

    const TranscriptionResult ours = await(server->transcribe(wav, "en", std::nullopt));
    EXPECT_FALSE(ours.text.contains(u'\n'));
    // Guards the check above: a short text would have no line breaks anyway. One sentence has 21
    // characters, so four of them come to at least 84.
    EXPECT_GT(ours.text.size(), 60);
    EXPECT_EQ(cleanWhisperText(wrapped), ours.text);
    await(server->stop());
}

TEST_F(Fallback, AServerThatDiedSoonAfterStartingIsStartedAgainByTheNextDictation) {
    const auto server = std::make_shared<WhisperServer>(standIn("whisper-server"), model, real({freePort()}));
    const auto local = engine(server, standIn("whisper-cli"));
    ASSERT_TRUE(await(local->warmUp()));
    const std::optional<qint64> killed = server->childProcessId();
    ASSERT_TRUE(killed);
    // Sent directly and not through the options, so the server object learns of the death only by
    // noticing it.
    signalProcess(*killed, SIGKILL);
    // Not restarted by itself, since it had been up for less than twenty seconds.
    ASSERT_TRUE(eventually([&] { return !server->isReady(); }));

    const QString recording = goForwardRecording();
    EXPECT_EQ(await(local->transcribeDetailed(recording, "en", std::nullopt)).text, "go forward ten meters");
    EXPECT_TRUE(server->isReady());
    // A new process id proves a new start, not a leftover state of ready.
    EXPECT_NE(server->childProcessId(), killed);
    EXPECT_TRUE(commands.empty()) << "the server answered, not the program";
    await(server->stop());
}

/// What waits unread on the server's side of the port: connections not yet accepted, and bytes not yet
/// read on those that were.
int unreadOn(int port) {
    // The options ask ss for all TCP sockets, in numbers and without a heading. Its second column
    // is the receive queue: for "LISTEN 1 4 ..." the blanks are reduced to single ones and field 1
    // gives 1. The queues of all sockets on the port are added up.
    const ProcessResult listing = await(runProcess({"ss", {"-Htan", "sport = :" + QString::number(port)}}));
    int unread = 0;
    for (const QString& line : listing.standardOutput.split(u'\n', Qt::SkipEmptyParts))
        unread += line.simplified().section(u' ', 1, 1).toInt();
    return unread;
}

TEST_F(Fallback, AServerKilledDuringARequestLeavesTheRecordingToTheProgram) {
    const auto server = std::make_shared<WhisperServer>(standIn("whisper-server"), model, real({freePort()}));
    const auto local = engine(server, standIn("whisper-cli"));
    ASSERT_TRUE(await(server->ensureStarted()));
    const qint64 child = server->childProcessId().value_or(0);
    // An id of 0 must not get any further, because kill takes it for the caller's whole process
    // group.
    ASSERT_GT(child, 0);

    // Frozen, the server takes the connection into its queue but never answers; then it is killed.
    signalProcess(child, SIGSTOP);
    auto task = local->transcribeDetailed(goForwardRecording(), "en", std::nullopt);
    // Something in the queue shows that the request has reached the port. Killed before that, the
    // server would merely refuse the connection.
    ASSERT_TRUE(eventually([&] { return unreadOn(server->port()) > 0; }));
    signalProcess(child, SIGKILL);

    // The text is the same as the server would give, so the count of commands below is what shows
    // that the program was used.
    EXPECT_EQ(await(std::move(task)), TranscriptionResult{"go forward ten meters"});
    EXPECT_FALSE(server->isReady());
    EXPECT_EQ(commands.size(), 1U);
    await(server->stop());
}

TEST_F(Server, TheWatchdogEndsTheServerWhenItsParentEnds) {
    // A stand-in for our program, whose end the watchdog must notice.
    const ChildProcess launcher = await(ChildProcess::start({"/bin/sh", {"-c", "sleep 60 & echo $!"}}));
    const auto line = await(launcher.firstLine());
    ASSERT_TRUE(line && parseProcessId(*line));
    const qint64 parent = *parseProcessId(*line);
    const int port = freePort();
    // Run directly, without a server object, so nothing but the watchdog can end the server.
    const ChildProcess watchdog = await(ChildProcess::start(
        watchdogCommand(parent, standIn("whisper-server"),
                        {"-m", dummyModel(), "--host", "127.0.0.1", "--port", QString::number(port)})));
    ASSERT_TRUE(eventually([&] { return use(port) == PortUse::whisper; }));
    // Read after the port has answered, so the id belongs to a server that is already up.
    const auto server = parseProcessId(await(watchdog.firstLine()).value_or(""));
    ASSERT_TRUE(server);
    EXPECT_TRUE(isAlive(*server));

    signalProcess(parent, SIGKILL);
    // The watchdog and the port are given real time, as no manual clock reaches into another
    // process.
    ASSERT_TRUE(eventually([&] { return watchdog.hasExited(); }, 10s));
    EXPECT_TRUE(eventually([&] { return use(port) == PortUse::free; }, 5s));
}

// The parameter is the line that the watchdog prints in place of the server's id.
class WatchdogWithoutProcessId : public Server, public testing::WithParamInterface<QString> {};

TEST_P(WatchdogWithoutProcessId, IsStoppedWithoutSignallingAnyId) {
    WhisperServerOptions options = real({freePort()});
    options.startProcess = [line = GetParam()](Command command) {
        // Changes the watchdog's shell script, so that it prints the given line. Everything else
        // about the start stays real.
        command.arguments[1].replace("echo \"$child\"", "echo '" + line + "'");
        return startProcess(std::move(command));
    };
    const auto server = std::make_shared<WhisperServer>(standIn("whisper-server"), dummyModel(), options);
    // Readiness comes from the port, so the start succeeds without a usable id.
    ASSERT_TRUE(await(server->ensureStarted()));
    EXPECT_EQ(server->childProcessId(), std::nullopt);
    await(server->stop());
    EXPECT_TRUE(signals.empty());
    // The watchdog still takes its server with it.
    EXPECT_TRUE(eventually([&] { return use(server->port()) == PortUse::free; }, 10s));
}

// For kill, 0 means the caller's process group and -1 every process it may signal. Taken as ids,
// they would hit far more than the server.
INSTANTIATE_TEST_SUITE_P(Lines, WatchdogWithoutProcessId, testing::Values("0", "-1", "not a number"));

// The registry holds one server at a time and gives the same one for the same program and model.
TEST_F(Server, ANewModelReplacesTheServerAfterStoppingTheOldOne) {
    peer.on("GET /", whisperHome);
    WhisperServerRegistry registry(scripted({peer.port()}));
    const auto first = registry.serverFor("whisper-server", "a.bin");
    EXPECT_EQ(registry.serverFor("whisper-server", "a.bin"), first);
    // No model file is made for this test: a server that is already listening is taken without
    // one.
    ASSERT_TRUE(await(first->ensureStarted()));
    const auto second = registry.serverFor("whisper-server", "b.bin");
    EXPECT_NE(second, first);
    EXPECT_EQ(registry.current(), second);
    // Asking for the other model is enough to retire the first server. Nobody has called stop on
    // it here.
    EXPECT_FALSE(first->isReady());
    EXPECT_TRUE(await(second->ensureStarted()));
}

} // namespace
} // namespace tovrin::test

namespace tovrin::test {
namespace {

/// Plays a server program on the port it is given: answers every request like a whisper server, and can
/// be made to die. Its watchdog is a real process that prints a made-up process id.
class FakeServerProgram {
public:
    Task<ChildProcess> start(const Command& command) {
        // The port is the argument that follows "--port", so the fake listens exactly where the
        // server object will probe.
        const qsizetype portAt = command.arguments.indexOf("--port");
        auto listener = std::make_unique<QTcpServer>();
        listener->listen(QHostAddress::LocalHost,
                         static_cast<quint16>(command.arguments.at(portAt + 1).toInt()));
        // The listener is also the context of the connection, so the handler ends together with
        // it.
        QObject::connect(
            listener.get(), &QTcpServer::newConnection, listener.get(), [server = listener.get()] {
                // One signal may stand for several waiting connections, so all of them are taken.
                while (QTcpSocket* socket = server->nextPendingConnection()) {
                    QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                        socket->readAll();
                        // Complete in itself: the length of 0 and the close tell the client that
                        // nothing follows. The request is not looked at.
                        socket->write("HTTP/1.1 200 OK\r\nServer: whisper.cpp\r\nContent-Length: 0\r\n"
                                      "Connection: close\r\n\r\n");
                        socket->disconnectFromHost();
                    });
                    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                }
            });
        listener_ = std::move(listener);
        ++starts;
        // The id 4242 belongs to no process of the test, which is harmless as signals are only
        // written down. With exec the sleep takes the shell's place, so killing the watchdog
        // leaves no child behind.
        return ChildProcess::start({"/bin/sh", {"-c", "echo 4242; exec sleep 600"}});
    }

    /// The server and its watchdog end, as after a crash.
    void die(const ChildProcess& watchdog) {
        // The port closes first, so whoever notices the end of the watchdog can no longer find the
        // old server there.
        listener_.reset();
        watchdog.kill();
    }

    int starts = 0;

private:
    std::unique_ptr<QTcpServer> listener_;
};

// Follows a server through start, death, restart and stop. The server's delays run on the manual
// clock, the watchdogs end in real time.
class Lifecycle : public testing::Test {
protected:
    Lifecycle() {
        server = std::make_shared<WhisperServer>(
            "whisper-server", dummyModel(),
            WhisperServerOptions{.ports = {freePort()},
                                 .startProcess = [this](Command command) -> Task<ChildProcess> {
                                     auto child = co_await program.start(command);
                                     // The copy refers to the same process as the one returned, so
                                     // a test can kill it and the server object sees it end.
                                     watchdogs.push_back(child);
                                     co_return child;
                                 },
                                 .signalProcess =
                                     [this](qint64 id, int signal) {
                                         signals.push_back({id, signal});
                                     },
                                 .clock = &clock});
    }
    // Not in the destructor: a failure here is the test's, not the end of the program.
    void TearDown() override {
        // Begun but not awaited: the stop waits on the clock that only the lines below advance, so
        // awaiting it here would never end.
        auto stopped = server->stop();
        // The watchdog ends in real time, the wait for the server after it in the test's.
        EXPECT_TRUE(eventually([&] {
            return std::ranges::all_of(watchdogs, [](const ChildProcess& each) { return each.hasExited(); });
        }));
        clock.advance(WhisperServer::serverGrace);
        await(std::move(stopped));
    }

    // Leaves a server that has died after the given uptime, and whose end has been noticed.
    // Whether a restart is then pending depends on that uptime.
    void startAndRun(Duration uptime) {
        ASSERT_TRUE(await(server->ensureStarted()));
        EXPECT_EQ(server->childProcessId(), 4242);
        clock.advance(uptime);
        program.die(watchdogs.back());
        ASSERT_TRUE(eventually([&] { return !server->isReady(); }));
        // The id has to be forgotten with the process, or a later stop would signal a number that
        // may belong to another one.
        EXPECT_EQ(server->childProcessId(), std::nullopt);
    }

    // The clock, the program and the lists come before the server, whose options refer to them, so
    // the server is destroyed first.
    ManualClock clock;
    FakeServerProgram program;
    std::vector<ChildProcess> watchdogs;
    std::vector<Signal> signals;
    std::shared_ptr<WhisperServer> server;
};

TEST_F(Lifecycle, AServerThatRanAWhileIsStartedAgainTwoSecondsAfterItDied) {
    // 25 s lies above the twenty seconds from which a dead server is restarted by itself.
    startAndRun(25s);
    // 1999 ms and 1 ms make up the two seconds, so the restart is shown to come neither early nor
    // late.
    clock.advance(1999ms);
    EXPECT_EQ(program.starts, 1);
    clock.advance(1ms);
    EXPECT_TRUE(eventually([&] { return server->isReady(); }));
    EXPECT_EQ(program.starts, 2);
    EXPECT_TRUE(signals.empty());
}

TEST_F(Lifecycle, AServerThatDiesSoonWaitsForItsNextUse) {
    startAndRun(5s);
    // Far longer than the restart delay, so no restart is pending.
    clock.advance(10s);
    EXPECT_EQ(program.starts, 1);
    // Starts at once. The 30 s pause follows a start that failed, not a server that died after a
    // good one.
    EXPECT_TRUE(await(server->ensureStarted()));
    EXPECT_EQ(program.starts, 2);
}

TEST_F(Lifecycle, AStopDuringTheDelayCancelsTheRestart) {
    startAndRun(25s);
    auto stopped = server->stop();
    // Needs no move of the clock: with no process left there is no grace period to wait for.
    await(std::move(stopped));
    // Goes past the two seconds at which the cancelled restart would have come.
    clock.advance(5s);
    EXPECT_EQ(program.starts, 1);
    // The server was gone already: nothing is left to signal.
    EXPECT_TRUE(signals.empty());
}

TEST_F(Lifecycle, StopSignalsTheServerThenTheWatchdog) {
    ASSERT_TRUE(await(server->ensureStarted()));
    auto stopped = server->stop();
    // The watchdog ends before the grace period is over, while the server has so far only been
    // asked to end.
    ASSERT_TRUE(eventually([&] { return watchdogs.back().hasExited(); }));
    EXPECT_EQ(signals, (std::vector<Signal>{{4242, SIGTERM}}));
    // Only when this time has passed does the forced signal follow. Without the advance the stop
    // would stay pending.
    clock.advance(WhisperServer::serverGrace);
    await(std::move(stopped));
    EXPECT_EQ(signals, (std::vector<Signal>{{4242, SIGTERM}, {4242, SIGKILL}}));
    EXPECT_FALSE(server->isOwned());
}

TEST_F(Lifecycle, ConcurrentCallersShareOneStart) {
    // Both calls are made before either is awaited, so the second finds the first start still
    // running and must join it. A start of its own would raise the count to two.
    auto first = server->ensureStarted();
    auto second = server->ensureStarted();
    EXPECT_TRUE(await(std::move(first)));
    EXPECT_TRUE(await(std::move(second)));
    EXPECT_EQ(program.starts, 1);
}

} // namespace
} // namespace tovrin::test
