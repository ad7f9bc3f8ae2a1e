/*
 * Checks where the indicator panel stands, what it says and when it goes away. States are sent
 * over the channel with indicate(), and the hand-driven clock makes the timed hiding exact. The
 * layout is tested by itself as a pure function. A ringing call and the screen of the focused
 * field are remembered between states, so the order of the calls decides what is seen.
 */
#include "tests/host/scripted_host.h"

namespace tovrin::test {
namespace {

struct Indicator : HostTest {
    /// None while it is hidden.
    static std::optional<QString> caption() {
        // The panel does not exist before it is first shown and is merely hidden later; both cases
        // count as no caption.
        return indicator() && indicator()->isVisible() ? std::optional(indicator()->caption()) : std::nullopt;
    }

    // Lies directly to the right of a first screen 1440 wide, so x alone tells the two apart.
    void addSecondScreen() { workspace.allScreens.push_back({{1440, 0, 800, 600}, {1440, 0, 800, 600}}); }
    static bool isOnSecondScreen() { return indicator()->x() >= 1440; }
};

TEST(IndicatorLayout, CentresItsContentWithinTheLimits) {
    // A caption 101 wide gives 14 + 22 + 8 + 101 + 14 = 159 for margins, mark, gap and text. Short
    // captions are held at 108 and long ones at 320, or at the screen's width less 32: 300 gives
    // 268. The panel is centred on its screen, 100 + 720 - 54 = 766. Without text the gap goes
    // too, and the mark stands alone in the middle at 43.
    const struct {
        int screenWidth = 0;
        int textWidth = 0;
        QRect panel;
        int markX = 0;
        QRect caption;
    } cases[] = {
        {1440, 0, {766, 744, 108, 40}, 43, {65, 12, 29, 16}},
        {1440, 21, {766, 744, 108, 40}, 28, {58, 12, 36, 16}},
        {1440, 101, {740, 744, 159, 40}, 14, {44, 12, 101, 16}},
        {1440, 900, {660, 744, 320, 40}, 14, {44, 12, 262, 16}},
        {300, 900, {116, 744, 268, 40}, 14, {44, 12, 210, 16}},
    };
    for (const auto& each : cases) {
        const auto layout = layOutIndicator({100, 25, each.screenWidth, 815}, {each.textWidth, 16});
        EXPECT_EQ(layout.panel, each.panel) << each.textWidth;
        EXPECT_EQ(layout.mark, QRect(each.markX, 9, 22, 22)) << each.textWidth;
        EXPECT_EQ(layout.caption, each.caption) << each.textWidth;
    }
}

TEST_F(Indicator, ShowsTheLabelOnOneLine) {
    // Every kind of line break becomes one space, the pair \r\n included, and the last one is
    // trimmed. The state is unknown but still shows its label.
    indicate("unheard of", "one\r\ntwo\u2028three\vfour\u0085five\n");
    EXPECT_EQ(caption(), "one two three four five");
    indicate("recording", "\n\f\u2029");
    EXPECT_EQ(caption(), "");
    // An empty label gives the smallest panel, 108 wide around the middle of the screen: 720 - 54
    // = 666.
    EXPECT_EQ(indicator()->geometry(), QRect(666, 744, 108, 40));
    indicate("idle", "ignored");
    EXPECT_EQ(caption(), std::nullopt);
}

TEST_F(Indicator, HidesAfterAnOutcomeUnlessTheNextStateComesFirst) {
    for (const auto& [state, time] : {std::pair("done", 800ms), std::pair("failed", 2400ms)}) {
        indicate(state, state);
        clock.advance(time - 1ms);
        EXPECT_EQ(caption(), state);
        clock.advance(1ms);
        EXPECT_EQ(caption(), std::nullopt);
    }
    // The hiding that "done" has scheduled must be called off by the next state, or it would
    // strike 800 ms into the new recording.
    indicate("done");
    indicate("recording", "again");
    clock.advance(10s);
    EXPECT_EQ(caption(), "again");
}

TEST_F(Indicator, FollowsTheLevelOnlyWhileRecording) {
    indicate("recording");
    // The level is clamped to 0 to 1 and mapped onto 0.84 to 1, so 0.5 gives 0.84 + 0.08 = 0.92.
    // NaN and text count as 0.
    const std::pair<Json, double> cases[] = {{2.5, 1},        {-1, 0.84}, {0.5, 0.92},
                                             {qQNaN(), 0.84}, {1, 1},     {"x", 0.84}};
    for (const auto& [level, opacity] : cases) {
        call("setIndicatorLevel", {{"level", level}});
        EXPECT_DOUBLE_EQ(indicator()->markOpacity(), opacity) << level;
    }
    indicate("processing");
    call("setIndicatorLevel", {{"level", 0}});
    EXPECT_EQ(indicator()->markOpacity(), 1);
}

TEST_F(Indicator, RingsWheneverItWouldBeIdle) {
    indicate("recording", "listening");
    // The call does not interrupt the recording; its label waits until the outcome has had its 800
    // ms.
    indicate("ringing", "call");
    EXPECT_EQ(caption(), "listening");
    indicate("done");
    clock.advance(800ms);
    EXPECT_EQ(caption(), "call");
    indicate("ringingEnd", "ignored");
    EXPECT_EQ(caption(), std::nullopt);
}

TEST_F(Indicator, ShowsOnTheFieldsScreenOrElseUnderThePointer) {
    addSecondScreen();
    accessibility.position = {1500, 100};
    call("getContext");
    indicate("recording");
    EXPECT_TRUE(isOnSecondScreen());
    // Idle ends the field's claim, so the next recording goes to the screen of the pointer, still
    // on the first one.
    indicate("idle");
    indicate("recording");
    EXPECT_FALSE(isOnSecondScreen());
    indicate("idle");

    accessibility.position.reset();
    workspace.pointer = {1500, 100};
    call("getContext");
    indicate("recording");
    // The pointer leaves while the panel is up; the panel must not jump after it.
    workspace.pointer = {};
    indicate("recording");
    indicate("processing");
    EXPECT_TRUE(isOnSecondScreen());
}

TEST_F(Indicator, StaysHiddenWithoutAScreen) {
    workspace.allScreens.clear();
    indicate("recording", "listening");
    EXPECT_EQ(caption(), std::nullopt);
}

} // namespace
} // namespace tovrin::test
