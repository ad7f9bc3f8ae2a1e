/*
 * Runs the built program as a process of its own and judges it from outside: by who owns its name
 * on the session bus, which window is in front, its exit code and its standard error. A second
 * start, while another process holds the name, is expected to end with 0 and to make the first one
 * show its window. Tests therefore wait for the claim before they start a second process. The
 * session bus is shared between them, so a program has to be gone before the next test starts its
 * own.
 */
#include "host/system_answers.h"
#include "tests/host_desktop/desktop_host.h"
#include "toolkit/files.h"

#include <QDBusConnectionInterface>
#include <QFile>

#include <csignal>

namespace tovrin::test {
namespace {

struct Program : QProcess {
    explicit Program(const QString& path = TOVRIN_PROGRAM) { start(path, {}); }
    ~Program() override {
        kill();
        waitForFinished();
    }

    // Compares process ids instead of asking whether the name is taken, so a name that another
    // program holds does not count.
    bool hasClaimedTheSession() const {
        const auto* bus = QDBusConnection::sessionBus().interface();
        return eventually([&] { return bus->servicePid(applicationId).value() == processId(); });
    }

    bool hasItsWindowInFront() const { return hasWindowInFront(processId()); }

    /// None when it crashes or does not end.
    std::optional<int> outcome() const { return exitCodeOnceEnded(*this); }
};

TEST(Program, ShowsItsWindowOnASecondStartAlsoAfterItWasClosed) {
    Program first;
    ASSERT_TRUE(first.hasClaimedTheSession());
    // The first round shows the window for the first time; the second shows it again after alt+F4
    // has closed it.
    for (int round = 0; round < 2; ++round) {
        // The temporary lives until the end of the statement, and `outcome` waits for it to end by
        // itself.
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
        // An unhandled signal would end the process without an exit code; `outcome` would then be
        // none, which does not equal 0.
        kill(static_cast<pid_t>(program.processId()), signal);
        EXPECT_EQ(program.outcome(), 0) << program.readAllStandardError().toStdString();
    }
}

TEST(Program, SaysInOneLineThatThereIsNoDisplay) {
    const std::pair<std::optional<QString>, QByteArray> cases[] = {
        {std::nullopt, "but DISPLAY is not set"},
        {":65000", "and cannot open DISPLAY=:65000"},
    };
    for (const auto& [name, reason] : cases) {
        // Has to come before the start, because the child takes its environment over at that
        // moment. None unsets the variable.
        const ScopedEnvironment display("DISPLAY", name);
        Program program;
        EXPECT_EQ(program.outcome(), 1);
        // Compares the whole output, so a second line from a library would fail too.
        EXPECT_EQ(program.readAllStandardError(), "[brisko] Tovrin needs an X11 display, " + reason + "\n");
    }
}

/// Starts what a desktop entry names, as the session would, and gives the path of the program that then
/// claims the session; empty when none does. Ends that program again.
QString launchedBy(const QString& entry) {
    runTool("gio", {"launch", entry});
    auto* bus = QDBusConnection::sessionBus().interface();
    uint pid = 0;
    // While nobody owns the name the reply is an error, whose value is 0, so the wait ends at the
    // first real process id.
    if (!eventually([&] { return (pid = bus->servicePid(applicationId).value()) != 0; }))
        return {};
    // Read while the program still runs, since its entry in /proc goes when it ends.
    QString program = QFile::symLinkTarget("/proc/" + QString::number(pid) + "/exe");
    kill(static_cast<pid_t>(pid), SIGTERM);
    // Without this wait, the next launch could meet the old owner and report its path.
    EXPECT_TRUE(eventually([&] { return !bus->isServiceRegistered(applicationId).value(); }));
    return program;
}

TEST(Program, RunsFromAnInstallationWhoseLoginItemWorks) {
    // Characters that the entries must escape.
    const QString prefix = scratchPath(R"(my "prefix" $HOME)");
    const QString path = prefix + "/bin/Tovrin";
    runTool(CMAKE_PROGRAM, {"--install", BUILD_FOLDER, "--prefix", prefix});
    // `ldd` prints where each library was found, so the prefix shows that the installed program
    // loads libraries from its own installation.
    EXPECT_TRUE(runTool("ldd", {path}).contains(prefix.toUtf8()));
    EXPECT_EQ(launchedBy(prefix + "/share/applications/app.brisko.brisko.desktop"), path);

    XdgInstallation installed(path);
    EXPECT_EQ(setLaunchAtLogin(installed, true), "enabled");
    // This entry was written by `setLaunchAtLogin`, unlike the one above, which came with the
    // installation.
    EXPECT_EQ(launchedBy(qEnvironmentVariable("XDG_CONFIG_HOME") + "/autostart/app.brisko.brisko.desktop"),
              path);
    EXPECT_FALSE(XdgInstallation(TOVRIN_PROGRAM).isInstalled());
}

/// An X server of its own, with neither a window manager nor a tray.
class BareDisplay {
public:
    BareDisplay() {
        // With `-displayfd 1` the server picks a free display number itself and writes it to its
        // standard output once it is ready.
        server_.start("Xvfb", {"-displayfd", "1", "-screen", "0", "800x600x24", "-nolisten", "tcp",
                               "-nolisten", "unix"});
        if (!eventually([&] { return server_.canReadLine(); }))
            throw std::runtime_error("Xvfb did not start");
        // A line "99\n" becomes the name ":99".
        name = ":" + QString::fromUtf8(server_.readLine()).trimmed();
    }
    ~BareDisplay() {
        server_.kill();
        server_.waitForFinished();
    }
    Q_DISABLE_COPY_MOVE(BareDisplay)

    QString name;

private:
    QProcess server_;
};

TEST(Program, RunsWithoutATrayAndShowsItsWindowOnASecondStart) {
    // Declared before `first`, so that it is destroyed after it: the program ends while its
    // display still exists.
    const BareDisplay bare;
    const ScopedEnvironment display("DISPLAY", bare.name);
    // Set up already, so that only the second start may show the window.
    const QString data = scratchPath("data");
    const ScopedEnvironment dataHome("XDG_DATA_HOME", data);
    replaceFile(data + "/app.brisko.brisko/settings.json",
                R"({"aiConsent": "declined", "onboardingDone": true})");
    Program first;
    ASSERT_TRUE(first.hasClaimedTheSession());
    // Lists only mapped windows of this process, so empty output means that no window is showing.
    const QStringList shownWindow = {"search", "--onlyvisible", "--pid", QString::number(first.processId())};
    EXPECT_EQ(runTool("xdotool", shownWindow), "");
    EXPECT_EQ(Program().outcome(), 0);
    EXPECT_TRUE(eventually([&] { return !runTool("xdotool", shownWindow).isEmpty(); }));
    EXPECT_EQ(first.state(), QProcess::Running)
        << first.exitCode() << " " << first.readAllStandardOutput().toStdString()
        << first.readAllStandardError().toStdString();
}

} // namespace
} // namespace tovrin::test
