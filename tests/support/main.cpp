// The entry point of every test program. Each test gets a home of its own, and none can reach the user's
// display, bus or sound server.
#include "tests/support/support.h"

#include "toolkit/files.h"

#include <QApplication>
#include <QTemporaryDir>

namespace {

// tools/desktop has already replaced the user's session by a throwaway one.
bool onVirtualDesktop() {
    return qEnvironmentVariableIsSet("TOVRIN_VIRTUAL_DESKTOP");
}

void leaveSession() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
    qputenv("PULSE_SERVER", "unix:/nonexistent");
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "AT_SPI_BUS_ADDRESS"})
        qunsetenv(name);
}

class PrivateHome : public testing::EmptyTestEventListener {
public:
    PrivateHome() { renew(); }

private:
    void OnTestStart(const testing::TestInfo& /*test*/) override { renew(); }
    void OnTestEnd(const testing::TestInfo& /*test*/) override { tovrin::test::settle(); }

    void renew() {
        folder_.emplace();
        const auto point = [this](const char* variable, const QString& below) {
            tovrin::createPrivateFolder(folder_->filePath(below));
            qputenv(variable, folder_->filePath(below).toUtf8());
        };
        point("HOME", "home");
        point("XDG_CACHE_HOME", "home/.cache");
        point("XDG_CONFIG_HOME", "home/.config");
        point("XDG_DATA_HOME", "home/.local/share");
        point("TOVRIN_TEST_SCRATCH", "scratch");
        if (!onVirtualDesktop())
            point("XDG_RUNTIME_DIR", "run");
    }

    std::optional<QTemporaryDir> folder_;
};

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();

    if (!onVirtualDesktop())
        leaveSession();
    qputenv("LC_ALL", "C.UTF-8");
    for (const char* name : {"LANGUAGE", "http_proxy", "https_proxy", "all_proxy"})
        qunsetenv(name);
    testing::UnitTest::GetInstance()->listeners().Append(new PrivateHome);

    const QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
