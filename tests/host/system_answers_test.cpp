#include "host/x11/xdg_installation.h"
#include "tests/host/scripted_host.h"
#include "toolkit/files.h"

namespace tovrin::test {
namespace {

struct SystemAnswers : HostTest {
    Json launchAtLogin(bool enabled) const { return call("setLaunchAtLogin", {{"enabled", enabled}}); }
};

TEST_F(SystemAnswers, PromptsAndOpensThePanes) {
    accessibility.trusted = false;
    EXPECT_EQ(call("isAccessibilityTrusted", {{"prompt", true}}), false);
    EXPECT_EQ(accessibility.prompts, 1);
    for (const char* method :
         {"openAccessibilitySettings", "openMicrophoneSettings", "openNotificationSettings"})
        call(method);
    const QString panes = "x-apple.systempreferences:com.apple.preference.";
    EXPECT_THAT(workspace.opened,
                ElementsAre(panes + "security?Privacy_Accessibility", panes + "security?Privacy_Microphone",
                            panes + "notifications"));
}

TEST_F(SystemAnswers, NamesTheDevicesAndTheVersion) {
    audio.devices = {.outputName = "", .outputIsBluetooth = true};
    EXPECT_EQ(call("audioDevices"), Json({{"outputName", ""}, {"route", "bluetooth"}}));

    const std::pair<Version, const char*> versions[] = {
        {{"1.2", "1.2"}, "1.2"}, {{"1.2", "34"}, "1.2 (34)"}, {{"1.2", {}}, "1.2"}, {{{}, "34"}, "? (34)"}};
    for (const auto& [version, text] : versions) {
        installation.bundleVersion = version;
        EXPECT_EQ(call("appVersion"), text);
    }
}

TEST_F(SystemAnswers, ChangesTheLoginItemOnlyWhereItCanAndMust) {
    const ConsoleCapture console;
    installation.refuses = true;
    EXPECT_EQ(launchAtLogin(false), "disabled");
    EXPECT_EQ(launchAtLogin(true), "error: refused");
    installation.status = LoginItemStatus::enabled;
    EXPECT_EQ(launchAtLogin(true), "enabled");
    EXPECT_EQ(launchAtLogin(false), "error: refused");
    EXPECT_THAT(console.lines, ElementsAre("[brisko] launch at login register failed: refused",
                                           "[brisko] launch at login unregister failed: refused"));

    installation.refuses = false;
    installation.installed = false;
    installation.status = LoginItemStatus::requiresApproval;
    EXPECT_EQ(launchAtLogin(true), "skipped: /Applications 밖 (/Downloads/Tovrin)");
    EXPECT_EQ(launchAtLogin(false), "disabled");
    installation.supported = false;
    EXPECT_EQ(launchAtLogin(false), "skipped: macOS 13 미만");
}

TEST(AutostartEntry, QuotesThePathFollowsAMoveAndRespectsTheUsersSwitch) {
    const QString entry = qEnvironmentVariable("XDG_CONFIG_HOME") + "/autostart/app.brisko.brisko.desktop";
    XdgInstallation("/old/Tovrin").registerLoginItem();
    XdgInstallation moved(R"(/my "apps"/$5 100%/Tovrin)");
    EXPECT_EQ(moved.loginItemStatus(), LoginItemStatus::notFound);
    moved.registerLoginItem();
    EXPECT_EQ(moved.loginItemStatus(), LoginItemStatus::enabled);
    EXPECT_THAT(readFile(entry).split('\n'), testing::Contains(R"(Exec="/my \\"apps\\"/\\$5 100%%/Tovrin")"));

    writeFile(entry, readFile(entry) + "Hidden=true\n");
    moved.registerLoginItem();
    EXPECT_EQ(moved.loginItemStatus(), LoginItemStatus::requiresApproval);
    moved.unregisterLoginItem();
    EXPECT_EQ(moved.loginItemStatus(), LoginItemStatus::disabled);
}

} // namespace
} // namespace tovrin::test
