// Outside programs, started without a shell.
#pragma once

#include "toolkit/errors.h"
#include "toolkit/shared_result.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class QProcess;

namespace tovrin {

struct Command {
    QString program;
    QStringList arguments;

    bool operator==(const Command&) const = default;
};

/// A program that could not be started, or that failed. The text leaves out the arguments, which may
/// hold the user's words.
class ProcessError : public Error {
public:
    ProcessError(const QString& program, const QString& message) : Error(program + ": " + message) {}
};

struct ProcessResult {
    /// Minus the signal's number when a signal ended the program.
    int exitCode = 0;
    QString standardOutput;
    QString standardError;
};

/// A handle to a running program. Copies mean the same program; dropping them leaves it running.
class ChildProcess {
public:
    enum class Output { captured, discarded };

    /// Fails with a `ProcessError` when the program can't be started.
    static Task<ChildProcess> start(Command command, Output output = Output::captured);

    Task<ProcessResult> finished() const { return result_.task(); }
    bool hasExited() const { return result_.isSettled(); }
    /// The first line of the standard output; none when the program ends without one.
    Task<std::optional<QString>> firstLine() const { return firstLine_.task(); }

    void terminate() const;
    void kill() const;

    bool operator==(const ChildProcess& other) const { return processId_ == other.processId_; }

private:
    ChildProcess() = default;

    QPointer<QProcess> process_;
    qint64 processId_ = 0;
    SharedResult<ProcessResult> result_;
    SharedResult<std::optional<QString>> firstLine_;
};

/// `ChildProcess::start` with captured output, for where a function is asked for.
Task<ChildProcess> startProcess(Command command);
using ProcessStarter = std::function<Task<ChildProcess>(Command)>;

/// Runs the program to its end. Fails with a `ProcessError` when it can't be started.
Task<ProcessResult> runProcess(Command command);
using ProcessRunner = std::function<Task<ProcessResult>(Command)>;

/// Sends a POSIX signal to one process. An id that is not positive names a process group or every
/// process, so it is refused with an `ArgumentError`.
void signalProcess(qint64 processId, int signal);

/// This program's own process id.
qint64 ownProcessId();

} // namespace tovrin
