// The local speech server: a child process under a shell watchdog, found on a loopback port and kept warm.
#pragma once

#include "app/dictation/speech/speech_engine.h"
#include "app/platform/child_process.h"
#include "app/platform/http.h"
#include "toolkit/clock.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tovrin {

/// What answers on a candidate port.
enum class PortUse { free, whisper, other };

/// Sends a POSIX signal to a process by its id.
using ProcessSignaller = std::function<void(qint64 processId, int signal)>;

struct WhisperServerOptions {
    /// Tried in this order.
    std::vector<int> ports{8823, 8824, 8825};
    int threads = 4;
    ProcessStarter startProcess = tovrin::startProcess;
    ProcessSignaller signalProcess = tovrin::signalProcess;
    /// Ours, which the watchdog watches; 0 means the running program's.
    qint64 parentProcessId = 0;
    Clock* clock = &systemClock();
};

/// One server per program and model. All of it runs on the UI thread; concurrent starts share one.
class WhisperServer : public std::enable_shared_from_this<WhisperServer> {
public:
    static constexpr Duration healthDeadline = 20s;
    static constexpr Duration processIdWait = 2s;
    static constexpr Duration healthPoll = 100ms;
    static constexpr Duration probeTimeout = 400ms;
    static constexpr Duration failureBackOff = 30s;
    static constexpr Duration restartUptime = 20s;
    static constexpr Duration restartDelay = 2s;
    static constexpr Duration watchdogGrace = 3s;
    static constexpr Duration serverGrace = 200ms;
    static constexpr Duration requestTimeout = 60s;

    WhisperServer(QString executable, QString modelPath, WhisperServerOptions options = {});
    ~WhisperServer();
    Q_DISABLE_COPY_MOVE(WhisperServer)

    const QString& executable() const { return executable_; }
    const QString& modelPath() const { return modelPath_; }
    int port() const { return port_; }
    bool isReady() const { return ready_; }
    /// Only a server that this object started is ever signalled.
    bool isOwned() const { return owned_; }
    std::optional<qint64> childProcessId() const { return childPid_; }
    QUrl baseUri() const;
    QStringList serverArguments() const;

    /// True once the server takes requests. A start that failed is not tried again for 30 s.
    Task<bool> ensureStarted();
    Task<> stop();
    Task<bool> isHealthy();
    Task<PortUse> probePort(int port);
    void markNotReady() { ready_ = false; }

    /// Fails with an `EngineException`, a `NetworkError` or a `TimeoutError`.
    Task<TranscriptionResult> transcribe(QByteArray wav, QString language, std::optional<QString> prompt);

    /// Set by the registry when this server replaces another, which must be gone before ports are probed.
    void awaitBeforeStart(Task<> stopOfReplaced);

private:
    struct Running;

    static Task<bool> runStart(std::shared_ptr<WhisperServer> self);
    static Task<bool> start(std::shared_ptr<WhisperServer> self);
    static Task<> watchExit(std::weak_ptr<WhisperServer> weak, std::shared_ptr<Running> running);
    static Task<> stopRunning(std::shared_ptr<WhisperServer> self, bool forOwnStart = false);
    static Task<TranscriptionResult> send(std::shared_ptr<WhisperServer> self, QByteArray wav,
                                          QString language, std::optional<QString> prompt);
    void signal(qint64 processId, int signal) const;

    QString executable_;
    QString modelPath_;
    WhisperServerOptions options_;
    HttpClient http_;
    std::shared_ptr<Running> process_;
    std::optional<qint64> childPid_;
    std::optional<Duration> startedAt_;
    std::optional<Duration> lastFailureAt_;
    /// Compared by identity, to tell whether a stop came between.
    std::shared_ptr<SharedResult<bool>> starting_;
    std::optional<SharedResult<>> pendingStop_;
    Timer restart_;
    int generation_ = 0;
    int port_;
    bool owned_ = false;
    bool ready_ = false;
};

/// The process-wide registry: the server for this program and model, replacing (and stopping) any other.
std::shared_ptr<WhisperServer> whisperServerFor(const QString& executable, const QString& modelPath);

/// The same with a registry of its own, for tests.
class WhisperServerRegistry {
public:
    explicit WhisperServerRegistry(WhisperServerOptions options = {}) : options_(std::move(options)) {}

    std::shared_ptr<WhisperServer> serverFor(const QString& executable, const QString& modelPath);
    std::shared_ptr<WhisperServer> current() const { return current_; }

    static WhisperServerRegistry& processWide();

private:
    WhisperServerOptions options_;
    std::shared_ptr<WhisperServer> current_;
};

/// The shell script that starts the server, prints its process id, and ends it when we end.
QString watchdogScript();
Command watchdogCommand(qint64 parentProcessId, const QString& executable, const QStringList& arguments);

/// The watchdog's first line as a process id. Nothing that is not a positive decimal number counts:
/// signalling 0 or a negative id would hit whole process groups.
std::optional<qint64> parseProcessId(const QString& line);

/// A WAV file of that many 16-bit silent samples at 16 kHz mono.
QByteArray silentWav(qsizetype sampleCount);

} // namespace tovrin
