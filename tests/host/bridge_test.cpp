/*
 * Calls the host over its method channel as the app would, then checks the answers and what became
 * of the window, the indicator and the workspace. The tests set up the answers of audio,
 * notifications and accessibility beforehand, or hold them back to see what waits for them. The
 * order of calls counts, since the window's size and name outlast the call that set them.
 */
#include "tests/host/scripted_host.h"

#include <QScreen>

namespace tovrin::test {
namespace {

using Bridge = HostTest;

// Names are matched exactly: "getcontext" differs from getContext only in case and is still
// unknown.
TEST_F(Bridge, KnowsOnlyItsOwnMethodNames) {
    EXPECT_THROW(call("getcontext"), NotImplementedError);
    EXPECT_THROW(call(""), NotImplementedError);
}

TEST_F(Bridge, TakesTheDefaultsForArgumentsOfAnyShape) {
    // Both permissions are answered in advance, as the request calls would otherwise wait for the
    // user. One is granted and the other refused, so a mix-up of the two would show.
    audio.granted.complete(true);
    notifications.granted.complete(false);
    const Json answers = {
        {"setHoldKey", nullptr},
        {"isAccessibilityTrusted", true},
        {"openAccessibilitySettings", nullptr},
        {"audioDevices", Json::object()},
        {"microphoneStatus", "notDetermined"},
        {"requestMicrophone", true},
        {"openMicrophoneSettings", nullptr},
        {"notificationStatus", "notDetermined"},
        {"requestNotifications", false},
        {"openNotificationSettings", nullptr},
        {"paste", false},
        {"secureInputStatus", {{"blocked", false}}},
        {"setIndicator", nullptr},
        {"postIncomingNotification", "skipped"},
        {"setIndicatorLevel", nullptr},
        {"configureWindow", nullptr},
        {"setMenubar", nullptr},
        {"appVersion", "?"},
        {"openSettings", nullptr},
        {"setLaunchAtLogin", "enabled"},
    };
    // Every value has a type its key is not meant for, such as a key code given as text.
    const Json mistyped = {{"keyCode", "58"}, {"prompt", "yes"}, {"text", 5},    {"state", 5},
                           {"roomId", 1},     {"level", "x"},    {"width", "9"}, {"items", {1}},
                           {"enabled", 0},    {"appName", 7}};
    // Null, a number, a list and an object of mistyped members, each sent to all twenty methods.
    for (const Json& arguments : {Json(), Json(5), Json::array({1}), mistyped}) {
        for (const auto& [method, answer] : answers.items())
            EXPECT_EQ(call(QString::fromStdString(method), arguments), answer) << method << arguments;
    }
    // Wrong arguments must leave no trace either: a "prompt" of "yes" does not count as true, and
    // no panel has been created.
    EXPECT_EQ(accessibility.prompts, 0);
    EXPECT_EQ(indicator(), nullptr);
    EXPECT_EQ(window.windowTitle(), "토브린");
}

TEST_F(Bridge, AnswersOtherCallsWhileTheUserOrASlowApplicationIsAwaited) {
    // Filled but not completed, this holds back the answer of the accessibility side, and
    // getContext with it.
    accessibility.answered.emplace();
    auto request = channel.invoke("requestMicrophone");
    auto context = channel.invoke("getContext");
    channel.send("setIndicator", {{"state", "idle"}});

    EXPECT_EQ(call("microphoneStatus"), "notDetermined");
    EXPECT_EQ(call("isAccessibilityTrusted"), true);
    // Shows that the two quick answers above came while both earlier calls were still pending.
    EXPECT_FALSE(request.isReady() || context.isReady());

    audio.granted.complete(false);
    accessibility.answered->complete();
    EXPECT_EQ(await(std::move(request)), false);
    // The idle state came after the context, and so ends its target.
    EXPECT_EQ(paste("late", await(std::move(context))), false);
}

TEST_F(Bridge, ShowsTheWindowOnlyWhenAskedAndAgainAfterClosing) {
    call("configureWindow", {{"width", 500}, {"height", 400}});
    EXPECT_FALSE(window.isVisible());
    call("openSettings");
    window.close();
    call("openSettings");
    EXPECT_TRUE(window.isVisible());
    // One activation for each openSettings, so reopening brings the window forward again; closing
    // it has not ended the host.
    EXPECT_EQ(workspace.activations, 2);
    EXPECT_FALSE(workspace.terminated);
}

TEST_F(Bridge, SizesTheWindowOnceAndOnlyByWholePairs) {
    // Neither pair is whole, as height and minHeight are missing, so nothing is applied.
    call("configureWindow", {{"width", 700}, {"minWidth", 300}});
    EXPECT_EQ(window.minimumWidth(), 0);
    call("configureWindow", {{"width", 500.0}, {"height", 400}, {"minWidth", 300}, {"minHeight", 200}});
    // The window has its size by now; neither a number too large for an int nor a negative one may
    // disturb it.
    call("configureWindow", {{"width", 1e300}, {"height", -1}});
    EXPECT_EQ(window.size(), QSize(500, 400));
    EXPECT_EQ(window.minimumSize(), QSize(300, 200));
    EXPECT_EQ(window.frameGeometry().center(), window.screen()->availableGeometry().center());
}

TEST_F(Bridge, KeepsTheNameButNotTheAppearanceOfAnEarlierCall) {
    call("configureWindow", {{"appName", "Tovrin"}, {"appearance", "dark"}});
    call("openSettings");
    EXPECT_EQ(workspace.appearance, Appearance::dark);
    // An empty name keeps the earlier title, while leaving out the appearance sets it back to the
    // system's.
    call("configureWindow", {{"appName", ""}});
    EXPECT_EQ(window.windowTitle(), "Tovrin");
    EXPECT_EQ(workspace.appearance, Appearance::system);
}

} // namespace
} // namespace tovrin::test
