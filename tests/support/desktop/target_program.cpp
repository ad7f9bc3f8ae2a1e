/*
 * Drives another process by JSON lines: commands go to its standard input, and reports from its
 * standard output replace `state_`. The constructor starts it, waits for the first report with a
 * window and brings that window to the front. After that, each command waits until a report counts
 * it. Waiting has to run the event loop, because reports are read in a signal handler.
 */
#include "tests/support/desktop/target_program.h"

#include "tests/support/desktop/desktop.h"
#include "tests/support/support.h"

#include <csignal>

namespace tovrin::test {
namespace {

void waitUntil(const char* what, const std::function<bool()>& condition) {
    if (!eventually(condition))
        throw std::runtime_error(std::string("The target program never ") + what);
}

} // namespace

TargetProgram::TargetProgram(TargetKind kind) {
    QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] {
        // One read can bring several reports or part of one. Just whole lines are taken, and the
        // last of them stands.
        while (process_.canReadLine())
            state_ = parseJson(process_.readLine());
    });
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Keeps GTK 3 from loading its accessibility bridge; this kind runs the GTK program too.
    if (kind == TargetKind::offBus)
        environment.insert("NO_AT_BRIDGE", "1");
    process_.setProcessEnvironment(environment);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(kind == TargetKind::qt ? QT_TARGET : GTK_TARGET, {});
    waitUntil("showed its window", [this] { return state_.contains("window"); });
    activate();
}

void TargetProgram::activate() {
    // Repeated, since the window manager ignores a window that it has not taken on yet.
    waitUntil("came to the front", [this] {
        runTool("xdotool", {"windowactivate", window()});
        return activeWindow() == window();
    });
    waitUntil("got the focus", [this] { return isTrue(member(state_, "active")); });
}

void TargetProgram::focus(Field field) {
    command({{"focus", nameOf(field)}});
}

void TargetProgram::setText(const QString& before, const QString& selected, const QString& after) {
    command({{"before", before}, {"selected", selected}, {"after", after}});
}

void TargetProgram::sync() {
    command(Json::object());
}

void TargetProgram::freeze() {
    ::kill(static_cast<pid_t>(process_.processId()), SIGSTOP);
}

void TargetProgram::thaw() {
    ::kill(static_cast<pid_t>(process_.processId()), SIGCONT);
    // A stopped process cannot answer, so the reply proves that it runs again.
    sync();
}

void TargetProgram::kill() {
    process_.kill();
    process_.waitForFinished();
}

QString TargetProgram::text(Field field) const {
    return requiredText(member(state_, nameOf(field).toStdString()));
}

std::optional<Field> TargetProgram::focusedField() const {
    if (!isTrue(member(state_, "active")))
        return std::nullopt;
    return enumByName<Field>(asText(member(state_, "focus")));
}

void TargetProgram::command(const Json& line) {
    process_.write(encodeJson(line) + '\n');
    ++commandsSent_;
    // Reports caused by the change itself still carry the old count: after a third command, the
    // wait passes over a 2 and ends at 3.
    waitUntil("answered", [this] { return member(state_, "commandsDone") == commandsSent_; });
}

} // namespace tovrin::test
