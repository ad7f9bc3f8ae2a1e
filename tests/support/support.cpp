/*
 * Holds the helpers that tests share. Two of them drive the Qt event loop: one until it is idle,
 * the other until a condition holds. The classes change state of the whole process, such as the
 * message handler, the file size limit or an environment variable, and put it back in their
 * destructors.
 */
#include "tests/support/support.h"

#include "toolkit/files.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <sys/resource.h>

#include <csignal>

void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// Goes through std::string, so that GoogleTest escapes bytes that cannot be printed.
void PrintTo(const QByteArray& bytes, std::ostream* out) {
    *out << testing::PrintToString(bytes.toStdString());
}

namespace tovrin::test {
namespace {

// Qt takes a plain function as its message handler, which cannot carry an object, so the handler
// finds the capture here.
ConsoleCapture* activeCapture = nullptr;

void setEnvironment(const char* name, const std::optional<QString>& value) {
    if (value)
        qputenv(name, value->toUtf8());
    else
        qunsetenv(name);
}

} // namespace

void settle() {
    // Bounded, since a running animation never lets the loop rest.
    for (int turn = 0; turn < 1000; ++turn) {
        // Processing events alone can leave objects given to deleteLater alive, so their deletion
        // is asked for by name.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents))
            return;
    }
}

bool eventually(const std::function<bool()>& condition, Duration limit) {
    // Wakes the loop for conditions that change without an event, such as a file appearing.
    QTimer poll;
    poll.start(5ms);
    // Measured on the system clock, so the limit holds even where a test uses a clock that stands
    // still.
    const Stopwatch waited(systemClock());
    while (!condition()) {
        if (waited.elapsed() > limit)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

QString scratchPath(const QString& name) {
    return qEnvironmentVariable("TOVRIN_TEST_SCRATCH") + "/" + name;
}

TimePoint setAsideTime(const QString& path) {
    bool ok = false;
    // Takes what follows the last marker: "a.json.corrupt-5" gives 5, read as a count of
    // Duration's own ticks.
    const qint64 count = path.section(".corrupt-", -1).toLongLong(&ok);
    if (!ok)
        throw std::logic_error("No file set aside: " + path.toStdString());
    return TimePoint(Duration(count));
}

QString writeScript(const QString& name, const QString& body) {
    QString path = scratchPath(name);
    createPrivateFolder(parentFolder(path));
    writeFile(path, ("#!/bin/sh\n" + body + "\n").toUtf8());
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

FullDisk::FullDisk() {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    previousLimit_ = limit.rlim_cur;
    // Past the limit the system would end the process, unless the signal is ignored; then the write fails.
    previousSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered to 16 bytes; the hard one stays, which lets the destructor
    // raise it again.
    limit.rlim_cur = 16;
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
        throw std::logic_error("Cannot limit the size of files");
}

FullDisk::~FullDisk() {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = previousLimit_;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previousSignal_);
}

QStringList fileNames(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

ConsoleCapture::ConsoleCapture()
    : previous_(qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& line) {
          activeCapture->lines.append(line);
      })) {
    activeCapture = this;
}

ConsoleCapture::~ConsoleCapture() {
    // The handler goes first, so that no message reaches it once the pointer is null.
    qInstallMessageHandler(previous_);
    activeCapture = nullptr;
}

ScopedEnvironment::ScopedEnvironment(const char* name, const std::optional<QString>& value) : name_(name) {
    // A variable that is set but empty differs from one that is unset, and each is restored as it
    // was. The name is kept as a pointer, so it must outlive this object.
    if (qEnvironmentVariableIsSet(name))
        previous_ = qEnvironmentVariable(name);
    setEnvironment(name, value);
}

ScopedEnvironment::~ScopedEnvironment() {
    setEnvironment(name_, previous_);
}

} // namespace tovrin::test
