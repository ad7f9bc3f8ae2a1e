/*
 * Runs a whisper server as a child process on the loopback address and sends it WAV data over
 * HTTP. A start probes the ports, uses a whisper server that already answers or launches one under
 * a shell watchdog, then polls until it is healthy. Any await can let a stop in, so `generation_`,
 * `process_` and `starting_` are compared again afterwards to notice that the work is out of date.
 * The registry keeps one current server and makes a replacement wait for the old one's stop.
 */
#include "app/dictation/speech/whisper_server.h"

#include "app/dictation/speech/local_engines.h"
#include "toolkit/text.h"

#include <QFileInfo>

#include <signal.h>

namespace tovrin {
namespace {

const QString engineName = QStringLiteral("whisper-server");
const QString loopbackHost = QStringLiteral("127.0.0.1");

Task<std::optional<qint64>> readProcessId(ChildProcess watchdog) {
    const std::optional<QString> line = co_await watchdog.firstLine();
    co_return line ? parseProcessId(*line) : std::nullopt;
}

// The lowest byte goes first: 16000 is 0x3E80, so four bytes give 80 3E 00 00.
void appendLittleEndian(QByteArray& bytes, quint32 value, int size) {
    for (int index = 0; index < size; ++index)
        bytes.append(static_cast<char>((value >> (8 * index)) & 0xFF));
}

} // namespace

// One launch of the watchdog. Its address serves as its identity: code that waited compares it
// with `process_` to see whether this launch is still the current one.
struct WhisperServer::Running {
    ChildProcess watchdog;
    SharedResult<std::optional<qint64>> processId;
    bool exited = false;
};

WhisperServer::WhisperServer(QString executable, QString modelPath, WhisperServerOptions options)
    : executable_(std::move(executable)),
      modelPath_(std::move(modelPath)),
      options_(std::move(options)),
      http_(*options_.clock),
      port_(options_.ports.empty() ? 0 : options_.ports.front()) {}

WhisperServer::~WhisperServer() = default;

QUrl WhisperServer::baseUri() const {
    QUrl url;
    url.setScheme("http");
    url.setHost(loopbackHost);
    url.setPort(port_);
    url.setPath("/");
    return url;
}

QStringList WhisperServer::serverArguments() const {
    // The server's own language hardly matters: every request names its own.
    return {"-m",     modelPath_,
            "--host", loopbackHost,
            "--port", QString::number(port_),
            "-t",     QString::number(options_.threads),
            "-l",     "ko"};
}

// Callers during a start share its result. After a failure, calls within `failureBackOff` get
// false without a new attempt.
Task<bool> WhisperServer::ensureStarted() {
    if (ready_)
        return completed(true);
    if (starting_)
        return starting_->task();
    if (lastFailureAt_ && options_.clock->monotonic() - *lastFailureAt_ < failureBackOff)
        return completed(false);
    // Must be set before `runStart` is called, which remembers it as its own. The local copy still
    // gives the task if `runStart` has cleared the member by then.
    starting_ = std::make_shared<SharedResult<bool>>();
    const SharedResult<bool> start = *starting_;
    start.follow(runStart(shared_from_this()));
    return start.task();
}

// Turns every outcome of `start` into a bool and records it. Holding `mine` also keeps the old
// object alive, so a newer start can't get the same address and be mistaken for this one.
Task<bool> WhisperServer::runStart(std::shared_ptr<WhisperServer> self) {
    const auto mine = self->starting_;
    bool started = false;
    try {
        started = co_await start(self);
    } catch (const std::exception&) {
        started = false;
    }
    // A stop meanwhile has the last word.
    if (self->starting_ != mine)
        co_return false;
    self->ready_ = started;
    if (!started)
        self->lastFailureAt_ = self->options_.clock->monotonic();
    self->starting_.reset();
    co_return started;
}

Task<bool> WhisperServer::start(std::shared_ptr<WhisperServer> self) {
    Clock& clock = *self->options_.clock;
    // The replaced server must be gone before the ports are probed, or it could still answer and
    // be taken for somebody else's.
    if (auto replaced = std::exchange(self->pendingStop_, std::nullopt))
        co_await *replaced;
    if (self->process_ && co_await self->isHealthy())
        co_return true;
    const int generationAtProbe = self->generation_;

    std::optional<int> chosen;
    // Ports are tried in their listed order. One that another program answers on is skipped, and
    // the first free one ends the search, so later ports are not looked at. An empty list makes
    // the start fail.
    for (const int candidate : self->options_.ports) {
        const PortUse use = co_await self->probePort(candidate);
        if (use == PortUse::whisper) {
            // Somebody else's server: used, never signalled.
            self->port_ = candidate;
            co_return true;
        }
        if (use == PortUse::free) {
            chosen = candidate;
            break;
        }
    }
    // Stopped while probing: nothing may be started any more.
    if (!chosen || self->generation_ != generationAtProbe)
        co_return false;
    self->port_ = *chosen;
    // Runs inside a start, hence `true`: otherwise `starting_` would be cleared and `runStart`
    // would throw its own result away.
    if (self->process_)
        co_await stopRunning(self, true);
    // Read again here because `stopRunning` raises the number.
    const int generation = self->generation_;

    if (!QFileInfo::exists(self->modelPath_))
        co_return false;
    // A bare name is looked up by the shell in PATH, so only a path can be checked here.
    if (self->executable_.contains(u'/') && !QFileInfo::exists(self->executable_))
        co_return false;

    const qint64 parent =
        self->options_.parentProcessId > 0 ? self->options_.parentProcessId : ownProcessId();
    std::optional<ChildProcess> watchdog;
    try {
        watchdog = co_await self->options_.startProcess(
            watchdogCommand(parent, self->executable_, self->serverArguments()));
    } catch (const std::exception&) {
        co_return false;
    }
    // A stop during the launch could not reach this watchdog, which was not yet in `process_`, so
    // it is ended here.
    if (self->generation_ != generation) {
        watchdog->terminate();
        co_return false;
    }
    const auto running = std::make_shared<Running>(Running{*watchdog});
    // Set before `watchExit` starts, which ignores a launch that is not the current one.
    self->process_ = running;
    self->owned_ = true;
    running->processId.follow(readProcessId(*watchdog));
    spawn(watchExit(self, running));

    try {
        self->childPid_ = co_await withTimeout(clock, processIdWait, running->processId.task());
    } catch (const TimeoutError&) {
        // The start goes on without the id. A later stop then ends the server through the watchdog
        // alone.
        self->childPid_.reset();
    }

    const Duration deadline = clock.monotonic() + healthDeadline;
    while (true) {
        // Either a stop or a newer launch took over, or the watchdog ended: waiting out the
        // deadline would be pointless.
        if (self->process_ != running || running->exited)
            co_return false;
        if (clock.monotonic() >= deadline) {
            co_await stopRunning(self, true);
            co_return false;
        }
        if (co_await self->isHealthy())
            break;
        co_await clock.delay(healthPoll);
    }
    // The last health check was an await too, so a stop may have come in with it.
    if (self->process_ != running)
        co_return false;
    // Set only for a healthy server; `watchExit` restarts nothing that never got this far.
    self->startedAt_ = clock.monotonic();
    co_return true;
}

// The weak pointer keeps this long wait from holding the server alive.
Task<> WhisperServer::watchExit(std::weak_ptr<WhisperServer> weak, std::shared_ptr<Running> running) {
    co_await ignoreFailure(running->watchdog.finished());
    running->exited = true;
    // Releases a start that still waits for the id.
    running->processId.complete(std::nullopt);

    const auto self = weak.lock();
    // After `stopRunning` the launch is no longer in `process_`, so a wanted exit ends here and
    // leads to no restart.
    if (!self || self->process_ != running)
        co_return;
    self->process_.reset();
    self->childPid_.reset();
    self->ready_ = false;
    const auto startedAt = std::exchange(self->startedAt_, std::nullopt);
    Clock& clock = *self->options_.clock;
    if (!startedAt || clock.monotonic() - *startedAt < restartUptime)
        co_return;
    // A server that ran a while and died is brought back; one that dies at once waits for the next use.
    self->restart_ = clock.after(restartDelay, [weak, generation = self->generation_] {
        // Checked again after the delay: a stop changes the generation, and another start may
        // already have brought a server up.
        const auto server = weak.lock();
        if (server && server->generation_ == generation && !server->process_ && !server->ready_)
            spawn(server->ensureStarted());
    });
}

Task<> WhisperServer::stop() {
    return stopRunning(shared_from_this());
}

// The state is taken over and cleared before the first await, so a second call meanwhile finds
// nothing to stop, and a running start sees the new generation. `forOwnStart` spares `starting_`
// for a call from within that start.
Task<> WhisperServer::stopRunning(std::shared_ptr<WhisperServer> self, bool forOwnStart) {
    const auto running = std::exchange(self->process_, nullptr);
    const auto processId = std::exchange(self->childPid_, std::nullopt);
    ++self->generation_;
    self->startedAt_.reset();
    self->ready_ = false;
    if (!forOwnStart)
        self->starting_.reset();
    self->restart_.cancel();
    // Without a launch of its own there is nothing to signal; a server found on a port stays up.
    if (!std::exchange(self->owned_, false))
        co_return;

    Clock& clock = *self->options_.clock;
    // The server is asked directly as well, as the watchdog's shell handles its signal only after
    // the current `sleep`.
    if (processId)
        self->signal(*processId, SIGTERM);
    if (running) {
        running->watchdog.terminate();
        try {
            co_await withTimeout(clock, watchdogGrace, running->watchdog.finished());
        } catch (const TimeoutError&) {
            running->watchdog.kill();
        } catch (const std::exception&) { // NOLINT(bugprone-empty-catch): it ended, however
        }
    }
    if (processId) {
        // A server that ignores SIGTERM gets `serverGrace` before it is killed.
        co_await clock.delay(serverGrace);
        self->signal(*processId, SIGKILL);
    }
}

void WhisperServer::signal(qint64 processId, int signal) const {
    // To the system's `kill`, zero or a negative id means a whole group of processes.
    if (processId <= 0)
        return;
    try {
        options_.signalProcess(processId, signal);
    } catch (const std::exception&) { // NOLINT(bugprone-empty-catch): a process that is gone is stopped
    }
}

Task<bool> WhisperServer::isHealthy() {
    co_return co_await probePort(port_) == PortUse::whisper;
}

// Tells the servers apart by the `Server` header: any answer without "whisper" in it is `other`,
// and a request that throws counts as `free`.
Task<PortUse> WhisperServer::probePort(int port) {
    QUrl url = baseUri();
    url.setPort(port);
    const HttpClient http = http_;
    try {
        const HttpResponse response = co_await http.send({"GET", url}, probeTimeout);
        co_return response.header("server").value_or(QString()).toLower().contains("whisper")
            ? PortUse::whisper
            : PortUse::other;
    } catch (const std::exception&) {
        co_return PortUse::free;
    }
}

// The shared pointer keeps the server object alive until the answer is there, so the object must
// itself be owned by one.
Task<TranscriptionResult> WhisperServer::transcribe(QByteArray wav, QString language,
                                                    std::optional<QString> prompt) {
    return send(shared_from_this(), std::move(wav), std::move(language), std::move(prompt));
}

Task<TranscriptionResult> WhisperServer::send(std::shared_ptr<WhisperServer> self, QByteArray wav,
                                              QString language, std::optional<QString> prompt) {
    MultipartForm form;
    form.addField("language", language);
    form.addField("response_format", "verbose_json");
    form.addField("temperature", "0");
    form.addField("no_language_probabilities", "true");
    // Word timings would make the server wrap the text between tokens, inside words; a server that
    // doesn't know the first field still keeps words whole with the second.
    form.addField("token_timestamps", "false");
    form.addField("split_on_word", "true");
    if (nonBlank(prompt))
        form.addField("prompt", *prompt);
    form.addFile("file", "audio.wav", wav);

    QUrl url = self->baseUri();
    url.setPath("/inference");
    const HttpResponse response = co_await self->http_.sendAtOnce(form.toRequest(url), requestTimeout);
    const Json answer = decodeJsonObject(engineName, response);
    // An error can also arrive as a field of a successful answer, so it is looked for before the
    // text.
    if (const Json& error = member(answer, "error"); !error.is_null())
        throw EngineException(engineName, textForm(error));
    const Json& text = member(answer, "text");
    co_return TranscriptionResult{cleanWhisperText(text.is_null() ? QString() : textForm(text)),
                                  parseSegments(member(answer, "segments"))};
}

// Call it before the first start, which takes the pending stop once. A stop that fails still lets
// the start go on.
void WhisperServer::awaitBeforeStart(Task<> stopOfReplaced) {
    pendingStop_.emplace();
    pendingStop_->follow(ignoreFailure(std::move(stopOfReplaced)));
}

// The same executable and model give the same server. With any other pair the current one is told
// to stop at once, while the new one is returned unstarted.
std::shared_ptr<WhisperServer> WhisperServerRegistry::serverFor(const QString& executable,
                                                                const QString& modelPath) {
    if (current_ && current_->executable() == executable && current_->modelPath() == modelPath)
        return current_;
    auto replacement = std::make_shared<WhisperServer>(executable, modelPath, options_);
    if (current_)
        replacement->awaitBeforeStart(current_->stop());
    current_ = replacement;
    return replacement;
}

WhisperServerRegistry& WhisperServerRegistry::processWide() {
    static WhisperServerRegistry registry;
    return registry;
}

std::shared_ptr<WhisperServer> whisperServerFor(const QString& executable, const QString& modelPath) {
    return WhisperServerRegistry::processWide().serverFor(executable, modelPath);
}

// The child's id is the first line printed, the one `readProcessId` waits for; the server's own
// output is discarded so that it can't mix in. `kill -0` only tests whether a process exists. Once
// the parent is gone, the loop ends within about a second and the server is stopped, even if the
// parent crashed.
QString watchdogScript() {
    return QStringLiteral(
        "parent=\"$1\"; shift\n"
        "\"$@\" >/dev/null 2>&1 &\n"
        "child=$!\n"
        "echo \"$child\"\n"
        "trap 'kill \"$child\" 2>/dev/null; exit 0' TERM INT HUP\n"
        "while kill -0 \"$parent\" 2>/dev/null && kill -0 \"$child\" 2>/dev/null; do sleep 1; done\n"
        "kill \"$child\" 2>/dev/null\n");
}

Command watchdogCommand(qint64 parentProcessId, const QString& executable, const QStringList& arguments) {
    // After the script, `sh -c` takes the next argument as `$0` and the parent's id as `$1`. The
    // `shift` leaves the executable and its arguments in `$@`, where spaces and quotes are not
    // parsed again.
    return {"/bin/sh", QStringList{"-c", watchdogScript(), "brisko-whisper", QString::number(parentProcessId),
                                   executable} +
                           arguments};
}

std::optional<qint64> parseProcessId(const QString& line) {
    static const QRegularExpression decimal(QStringLiteral("\\A[0-9]+\\z"));
    const QString trimmed = line.trimmed();
    // Digits only, since `toLongLong` would also take a sign. "4242" passes; "0" and a number too
    // large for 64 bits are turned down below.
    if (!decimal.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 id = trimmed.toLongLong(&ok);
    return ok && id > 0 ? std::optional(id) : std::nullopt;
}

// Mono 16-bit samples at 16 kHz behind a 44-byte header. The RIFF size leaves out its first 8
// bytes: 16000 samples are one second, 32000 data bytes, a RIFF size of 32036 and 32044 bytes in
// all. A negative count gives a header without samples.
QByteArray silentWav(qsizetype sampleCount) {
    const auto dataSize = static_cast<quint32>(2 * std::max<qsizetype>(sampleCount, 0));
    QByteArray wav;
    wav.reserve(44 + dataSize);
    wav.append("RIFF");
    appendLittleEndian(wav, dataSize + 36, 4);
    wav.append("WAVEfmt ");
    appendLittleEndian(wav, 16, 4);
    appendLittleEndian(wav, 1, 2);
    appendLittleEndian(wav, 1, 2);
    appendLittleEndian(wav, 16000, 4);
    appendLittleEndian(wav, 32000, 4);
    appendLittleEndian(wav, 2, 2);
    appendLittleEndian(wav, 16, 2);
    wav.append("data");
    appendLittleEndian(wav, dataSize, 4);
    wav.append(QByteArray(dataSize, '\0'));
    return wav;
}

} // namespace tovrin
