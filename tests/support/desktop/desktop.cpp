/*
 * Drives the X desktop for tests by running xdotool, xclip and paplay through runTool, which waits
 * for the program to end and returns what it printed. It throws if the program cannot start or
 * outlasts the wait, but does not look at the exit code. A key sent with keyDown stays down until
 * keyUp releases it.
 */
#include "tests/support/desktop/desktop.h"

#include "tests/support/support.h"
#include "toolkit/files.h"

#include <QProcess>

namespace tovrin::test {

void keyDown(Key key) {
    runTool("xdotool", {"keydown", "--delay", "0", QString::number(static_cast<int>(key))});
}

void keyUp(Key key) {
    runTool("xdotool", {"keyup", "--delay", "0", QString::number(static_cast<int>(key))});
}

void pressKeys(const QString& keys) {
    runTool("xdotool", QStringList{"key"} + keys.split(' ', Qt::SkipEmptyParts));
}

QString activeWindow() {
    return runTool("xdotool", {"getactivewindow"}).trimmed();
}

QString activeWindowTitle() {
    return runTool("xdotool", {"getactivewindow", "getwindowname"}).trimmed();
}

bool hasWindowInFront(qint64 processId) {
    const QByteArray pid = QByteArray::number(processId);
    return eventually([&] {
        return runTool("xdotool", {"getactivewindow", "getwindowpid"}).trimmed() == pid;
    });
}

std::optional<int> exitCodeOnceEnded(const QProcess& process) {
    // No value means either still running after the wait or ended by a crash.
    const bool ended = eventually([&] { return process.state() == QProcess::NotRunning; });
    return ended && process.exitStatus() == QProcess::NormalExit ? std::optional(process.exitCode())
                                                                 : std::nullopt;
}

QByteArray readClipboard(const QString& type) {
    return runTool("xclip", {"-out", "-selection", "clipboard", "-target", type});
}

void copyToClipboard(const QByteArray& data, const QString& type) {
    const QString file = scratchPath("copied");
    writeFile(file, data);
    // The type and file arrive as $0 and $1, so they need no quoting of their own. xclip stays in
    // the background to serve the selection, and the redirection keeps it from holding our pipes.
    runTool("sh", {"-c", R"(xclip -in -selection clipboard -target "$0" "$1" >/dev/null 2>&1)", type, file});
    if (!eventually([&] { return readClipboard(type) == data; }))
        throw std::runtime_error("The copy never reached the clipboard");
}

QByteArray runTool(const QString& program, const QStringList& arguments) {
    QProcess tool;
    tool.start(program, arguments);
    // A failed start also leaves the state at NotRunning, hence the separate look at the error.
    if (!eventually([&] { return tool.state() == QProcess::NotRunning; }) ||
        tool.error() == QProcess::FailedToStart)
        throw std::runtime_error("Could not run " + program.toStdString());
    return tool.readAllStandardOutput();
}

void speakIntoMicrophone() {
    runTool("paplay", {"--device=" + qEnvironmentVariable("TOVRIN_MICROPHONE_SINK"), "--raw", "--rate=16000",
                       "--channels=1", "--format=s16le", "/usr/share/pocketsphinx/test/data/goforward.raw"});
}

} // namespace tovrin::test
