/*
 * Follows a settings change from memory to the settings file and on to the host, including quick
 * successive changes and a save that fails. Memory changes as soon as applySettings() is called;
 * the host hears of a new hold key only once the save has succeeded. Calls made during startUp()
 * do not show up in the host's list afterwards, so the counts cover the test's own changes.
 */
#include "tests/core/controller_fixture.h"

namespace tovrin::test {
namespace {

TEST_F(ControllerTest, QuickChangesReachTheFileAndTheHostInTheirOrder) {
    startUp();
    int notified = 0;
    controller.addListener(&controller, [&] { ++notified; });
    const Settings base = controller.settings();
    Task<> first = controller.applySettings(base.copyWith([](Settings& s) { s.holdKeyCode = 58; }));
    EXPECT_EQ(controller.settings().holdKeyCode, 58) << "in memory before it is saved";
    // Starts while the first change may still be under way, and from the same base, so the final
    // 62 depends on the order being kept.
    Task<> second = controller.applySettings(base.copyWith([](Settings& s) { s.holdKeyCode = 62; }));
    await(std::move(first));
    await(std::move(second));

    EXPECT_EQ(notified, 2);
    EXPECT_THAT(host.callsOf("setHoldKey"), ElementsAre(Json({{"keyCode", 58}}), Json({{"keyCode", 62}})));
    EXPECT_EQ(savedSettings().at("holdKeyCode"), 62);
    // Neither the name nor the appearance changed, so the window is left alone.
    EXPECT_THAT(host.callsOf("configureWindow"), IsEmpty());
}

TEST_F(ControllerTest, TheAppearanceGoesToTheHostUnlessOverridden) {
    startUp();
    const auto withAppearance = [&](const char* appearance) {
        return controller.settings().copyWith([&](Settings& s) { s.appearance = appearance; });
    };
    await(controller.applySettings(withAppearance("system")));
    ASSERT_THAT(host.callsOf("configureWindow"), testing::SizeIs(1));
    // "system" is expressed by leaving the member out, not by sending the word.
    EXPECT_FALSE(host.callsOf("configureWindow").at(0).contains("appearance"));

    controller.appearanceOverride = "light";
    EXPECT_EQ(controller.windowAppearance(), "light");
    await(controller.applySettings(withAppearance("dark")));
    // Still the one call from before: under an override, a new appearance setting sends nothing.
    EXPECT_THAT(host.callsOf("configureWindow"), testing::SizeIs(1));
}

TEST_F(ControllerTest, TheWindowIsNamedAgainInEachNewLanguage) {
    startUp();
    // Returns the names from all calls so far, not just the latest, so a repeated call would show
    // as an extra element.
    const auto inLanguage = [&](const char* language) {
        await(controller.applySettings(withChosenLanguage(controller.settings(), language)));
        std::vector<Json> names;
        for (const Json& call : host.callsOf("configureWindow"))
            names.push_back(member(call, "appName"));
        return names;
    };
    EXPECT_EQ(inLanguage("ko"), std::vector<Json>{"토브린"});
    EXPECT_EQ(inLanguage("ko"), std::vector<Json>{"토브린"}) << "no news, no call";
    EXPECT_EQ(inLanguage("en"), (std::vector<Json>{"토브린", "Tovrin"}));
}

TEST_F(ControllerTest, ChangingLaunchAtLoginLogsTheHostsReport) {
    startUp();
    host.answer("setLaunchAtLogin", "disabled");
    await(controller.applySettings(
        controller.settings().copyWith([](Settings& s) { s.launchAtLogin = false; })));
    EXPECT_EQ(host.callsOf("setLaunchAtLogin"), std::vector{Json({{"enabled", false}})});
    EXPECT_TRUE(controller.logLines().back().endsWith(" launchAtLogin: disabled"));
}

TEST_F(ControllerTest, AFailedSaveReachesTheCallerWithTheSettingsChangedInMemory) {
    startUp();
    // A folder where the file belongs makes the save fail.
    createPrivateFolder(folder + "/settings.json");
    EXPECT_THROW(await(controller.applySettings(
                     controller.settings().copyWith([](Settings& s) { s.holdKeyCode = 58; }))),
                 FileSystemError);
    EXPECT_EQ(controller.settings().holdKeyCode, 58);
    EXPECT_THAT(host.callsOf("setHoldKey"), IsEmpty());
}

} // namespace
} // namespace tovrin::test
