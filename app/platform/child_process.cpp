/*
 * Wraps QProcess in tasks: start returns once the program runs, and the signal handlers then
 * settle the first line and the final result. Copies of a handle share those results, and the
 * QProcess deletes itself after the program ends or fails to start.
 */
#include "app/platform/child_process.h"

#include <QCoreApplication>
#include <QProcess>

#include <signal.h>

namespace tovrin {

Task<ChildProcess> ChildProcess::start(Command command, Output output) {
    // No parent: a QProcess kills its program when it is destroyed, so it goes only after the program.
    auto* process = new QProcess;
    // A program that reads its input meets the end at once instead of waiting.
    process->setStandardInputFile(QProcess::nullDevice());
    if (output == Output::discarded) {
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
    }

    ChildProcess child;
    child.process_ = process;
    const SharedResult<qint64> started;
    QObject::connect(process, &QProcess::started, [=] { started.complete(process->processId()); });
    QObject::connect(process, &QProcess::errorOccurred, [=](QProcess::ProcessError error) {
        // After FailedToStart no finished signal comes, so the process is deleted here. Other
        // errors are left to the finished handler.
        if (error != QProcess::FailedToStart)
            return;
        started.fail(ProcessError(process->program(), process->errorString()));
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::readyReadStandardOutput, [process, line = child.firstLine_] {
        // Peeking leaves the bytes in place for the full output collected at the end. Output of
        // "8080\nready" gives 8080.
        if (!line.isSettled() && process->canReadLine())
            line.complete(QString::fromUtf8(process->peek(process->bytesAvailable())).section(u'\n', 0, 0));
    });
    QObject::connect(process, &QProcess::finished, [process, child](int code, QProcess::ExitStatus status) {
        // Output without a line break, such as a lone "abc", counts as no first line.
        child.firstLine_.complete(std::nullopt);
        // A program ended by signal 9 gives -9.
        ProcessResult result{status == QProcess::CrashExit ? -code : code};
        if (process->isReadable()) {
            result.standardOutput = QString::fromUtf8(process->readAllStandardOutput());
            result.standardError = QString::fromUtf8(process->readAllStandardError());
        }
        child.result_.complete(result);
        process->deleteLater();
    });

    // Start only after connecting, as a failure can be reported during this call.
    process->start(command.program, command.arguments);
    child.processId_ = co_await started;
    co_return child;
}

void ChildProcess::terminate() const {
    if (process_)
        process_->terminate();
}

void ChildProcess::kill() const {
    if (process_)
        process_->kill();
}

Task<ChildProcess> startProcess(Command command) {
    return ChildProcess::start(std::move(command));
}

Task<ProcessResult> runProcess(Command command) {
    const ChildProcess child = co_await ChildProcess::start(std::move(command));
    co_return co_await child.finished();
}

void signalProcess(qint64 processId, int signal) {
    if (processId <= 0)
        throw ArgumentError("processId", "Must name one process");
    ::kill(static_cast<pid_t>(processId), signal);
}

qint64 ownProcessId() {
    return QCoreApplication::applicationPid();
}

} // namespace tovrin
