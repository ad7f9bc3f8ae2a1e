/*
 * Follows an incoming call from its announcement to the user's response. An announcement is
 * answered at once, but the notification appears only after the authorization, and by then a later
 * call or the end of the ringing may have overtaken it. Responses come back as a signal and turn
 * into events for the app, a visible window, or both.
 */
#include "tests/host/scripted_host.h"

namespace tovrin::test {
namespace {

struct IncomingCall : HostTest {
    Json announce(const char* roomId) {
        Json answer = call("postIncomingNotification", {{"roomId", roomId}});
        // Lets the work that the answer did not wait for run before the test looks at its result.
        settle();
        return answer;
    }
};

TEST_F(IncomingCall, ShowsTheLatestCallOnceAuthorized) {
    call("configureWindow", {{"appName", "Tovrin"}});
    // "posted" means accepted: nothing is shown while the authorization is open.
    EXPECT_EQ(announce("r1"), "posted");
    EXPECT_EQ(announce("r2"), "posted");
    EXPECT_THAT(notifications.shown, IsEmpty());
    notifications.granted.complete(true);
    settle();

    // Both calls share one identifier, so there is a single notification, and it carries the later
    // room.
    const Notification& shown = notifications.shown.at("brisko.incoming");
    EXPECT_EQ(shown.title, "Tovrin — 작업 완료");
    EXPECT_EQ(shown.body, "");
    EXPECT_EQ(shown.userInfo, Json({{"roomId", "r2"}}));
}

TEST_F(IncomingCall, LeavesNothingWhenTheRingingEndsBeforeTheAuthorization) {
    announce("r1");
    indicate("ringingEnd");
    notifications.granted.complete(true);
    settle();
    EXPECT_THAT(notifications.shown, IsEmpty());
}

TEST_F(IncomingCall, IsSkippedInFrontSilentWhenRefusedAndLoggedWhenItFails) {
    const ConsoleCapture console;
    notifications.granted.complete(false);
    announce("r1");
    // The first answer was a refusal and is spent; a fresh one is needed to grant the next
    // request.
    notifications.granted = {};
    notifications.granted.complete(true);
    notifications.refuses = true;
    announce("r1");
    workspace.bringHostToFront();
    EXPECT_EQ(announce("r1"), "skipped");
    EXPECT_THAT(notifications.shown, IsEmpty());
    // One line for three announcements: the refused authorization and the skipped call are silent.
    EXPECT_THAT(console.lines, ElementsAre("[brisko] incoming notification failed: refused"));
}

TEST_F(IncomingCall, PassesTheResponseOn) {
    // Dismissing counts as "later", and the default action just opens the window. A room id that
    // is not text yields no event, yet answering still shows the window.
    const struct {
        const char* action;
        Json roomId;
        bool showsWindow;
        std::vector<Json> events;
    } cases[] = {
        {"BRISKO_ANSWER", "r1", true, {incomingAction("r1", "answer")}},
        {"BRISKO_ANSWER", 5, true, {}},
        {"BRISKO_LATER", "r1", false, {incomingAction("r1", "later")}},
        {dismissAction, "r1", false, {incomingAction("r1", "later")}},
        {defaultAction, "r1", true, {}},
    };
    for (const auto& each : cases) {
        // An earlier case may have left the window open.
        window.hide();
        Q_EMIT notifications.responded(each.action, {{"roomId", each.roomId}});
        EXPECT_EQ(takeEvents(), each.events) << each.action;
        EXPECT_EQ(window.isVisible(), each.showsWindow) << each.action;
    }
}

} // namespace
} // namespace tovrin::test
