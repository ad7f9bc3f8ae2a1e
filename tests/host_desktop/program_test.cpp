#include "host/system_answers.h"
#include "tests/host_desktop/desktop_host.h"
#include "toolkit/files.h"

#include <QDBusConnectionInterface>

#include <csignal>

namespace tovrin::test {
namespace {

struct Program : QProcess {
    explicit Program(const QString& path = TOVRIN_PROGRAM) { start(path, {}); }
    ~Program() override {
        kill();
        waitForFinished();
    }

    bool hasClaimedTheSession() const {
        const auto* bus = QDBusConnection::sessionBus().interface();
        return eventually([&] { return bus->servicePid(applicationId).value() == processId(); });
    }

    bool hasItsWindowInFront() const {
        const QByteArray pid = QByteArray::number(processId());
        return eventually([&] {
            return runTool("xdotool", {"getactivewindow", "getwindowpid"}).trimmed() == pid;
        });
    }

    /// None when it crashes or does not end.
    std::optional<int> outcome() const {
        const bool ended = eventually([this] { return state() == NotRunning; });
        return ended && exitStatus() == NormalExit ? std::optional(exitCode()) : std::nullopt;
    }
};

TEST(Program, ShowsItsWindowOnASecondStartAlsoAfterItWasClosed) {
    Program first;
    ASSERT_TRUE(first.hasClaimedTheSession());
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(Program().outcome(), 0);
        ASSERT_TRUE(first.hasItsWindowInFront());
        pressKeys("alt+F4");
        ASSERT_TRUE(eventually([] { return activeWindowTitle().isEmpty(); }));
    }
    EXPECT_EQ(first.state(), QProcess::Running);
}

TEST(Program, EndsInGoodOrderOnASignal) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        Program program;
        ASSERT_TRUE(program.hasClaimedTheSession());
        // The answer to a second start shows that the event loop runs.
        ASSERT_EQ(Program().outcome(), 0);
        kill(static_cast<pid_t>(program.processId()), signal);
        EXPECT_EQ(program.outcome(), 0) << program.readAllStandardError().toStdString();
    }
}

TEST(Program, SaysInOneLineThatThereIsNoDisplay) {
    const ScopedEnvironment display("DISPLAY", std::nullopt);
    Program program;
    EXPECT_EQ(program.outcome(), 1);
    EXPECT_EQ(program.readAllStandardError(),
              "[brisko] Tovrin needs an X11 display, and cannot open DISPLAY=\n");
}

TEST(Program, RunsFromAnInstallationWhoseLoginItemWorks) {
    const QString prefix = scratchPath("my prefix");
    const QString path = prefix + "/bin/Tovrin";
    const QByteArray exec = "Exec=\"" + path.toUtf8() + "\"\n";
    runTool(CMAKE_PROGRAM, {"--install", BUILD_FOLDER, "--prefix", prefix});
    EXPECT_TRUE(readFile(prefix + "/share/applications/app.brisko.brisko.desktop").contains(exec));
    EXPECT_TRUE(runTool("ldd", {path}).contains(prefix.toUtf8()));
    EXPECT_TRUE(Program(path).hasClaimedTheSession());

    XdgInstallation installed(path);
    EXPECT_EQ(setLaunchAtLogin(installed, true), "enabled");
    EXPECT_TRUE(readFile(qEnvironmentVariable("XDG_CONFIG_HOME") + "/autostart/app.brisko.brisko.desktop")
                    .contains(exec));
    EXPECT_FALSE(XdgInstallation(TOVRIN_PROGRAM).isInstalled());
}

} // namespace
} // namespace tovrin::test
