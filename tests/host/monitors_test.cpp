/*
 * Checks what the host reports unasked: changes of the hold key, of the accessibility trust and of
 * secure input. Key changes are fed in directly, while trust and secure input are polled and so
 * come to light as the clock advances. Each test gathers the events and compares them in order,
 * which also catches repeated ones.
 */
#include "tests/host/scripted_host.h"

namespace tovrin::test {
namespace {

using HoldKey = HostTest;

TEST_F(HoldKey, ReportsEachChangeOfItsOwnKeyOnce) {
    // Key 61 goes by the bit 0x40. The repeat changes nothing, the change of 58 concerns another
    // key, and 0x20 lacks the bit, so 61 is released although another bit is still set.
    keyboard.change(61, 0x40);
    keyboard.change(61, 0x40);
    keyboard.change(58, 0x60);
    keyboard.change(61, 0x20);
    keyboard.change(58, 0);
    EXPECT_THAT(takeEvents(), ElementsAre(hotkey(true), hotkey(false)));
}

TEST_F(HoldKey, AcceptsOnlyModifierKeys) {
    call("setHoldKey", {{"keyCode", 58}});
    // Refused codes leave 58 in force. 65536 + 61 would pass for 61 if cut to 16 bits, and so
    // would 61.5 if its fraction were dropped.
    for (const Json& code : Json{57, 53, 64, -1, 70000, 65536 + 61, 61.5})
        call("setHoldKey", {{"keyCode", code}});
    keyboard.change(61, 0x40);
    EXPECT_THAT(takeEvents(), IsEmpty());
    keyboard.change(58, 0x60);
    EXPECT_THAT(takeEvents(), ElementsAre(hotkey(true)));
}

TEST_F(HoldKey, ReportsTheReleaseAlthoughSettingsAndMenuWereSentMeanwhile) {
    keyboard.change(61, 0x40);
    // Neither setting the same key again nor a menu update may forget that the key is down, or the
    // app would never learn of its release.
    call("setHoldKey", {{"keyCode", 61}});
    call("setMenubar", {{"icon", "recording"}, {"hotkeyEnabled", true}});
    keyboard.change(61, 0);
    EXPECT_THAT(takeEvents(), ElementsAre(hotkey(true), hotkey(false)));
}

TEST_F(HoldKey, IsSilentWhileTheMenuHasSwitchedItOff) {
    call("setMenubar", {{"hotkeyEnabled", false}});
    keyboard.change(61, 0x40);
    // Without arguments the key counts as enabled. The press fell in the silent time, so its
    // release is not reported either; the next press is.
    call("setMenubar");
    keyboard.change(61, 0);
    keyboard.change(61, 0x40);
    EXPECT_THAT(takeEvents(), ElementsAre(hotkey(true)));
}

TEST_F(HoldKey, StartsAfreshWhenTheTrustChanges) {
    keyboard.change(61, 0x40);
    clock.advance(2s);
    accessibility.trusted = false;
    clock.advance(4s);
    // The change of trust has forgotten the held key, so this release is silent and the press
    // after it counts as new.
    keyboard.change(61, 0);
    keyboard.change(61, 0x40);
    const auto trust = [](bool trusted) { return Json{{"permissionChanged", {{"accessibility", trusted}}}}; };
    EXPECT_THAT(takeEvents(), ElementsAre(hotkey(true), trust(false), hotkey(true)));

    accessibility.trusted = true;
    // Trust is polled every two seconds: nothing is known 1 ms before the poll is due.
    clock.advance(1999ms);
    EXPECT_THAT(takeEvents(), IsEmpty());
    clock.advance(1ms);
    keyboard.change(61, 0);
    EXPECT_THAT(takeEvents(), ElementsAre(trust(true)));
}

struct SecureInputPoll : HostTest {
    SecureInputPoll() {
        secureInput.enabled = true;
        secureInput.owner = -7;
        secureInput.application = "Vault";
    }

    /// What is reported by the next poll; null for nothing.
    Json poll() {
        // Secure input is polled once a second, so this covers exactly one poll.
        clock.advance(1s);
        const auto events = takeEvents();
        return events.empty() ? Json() : events.back().at("secureInputChanged");
    }

    static Json blockedBy(const char* holder) { return {{"blocked", true}, {"holder", holder}}; }
    const Json clear = {{"blocked", false}};
};

TEST_F(SecureInputPoll, ReportsAStretchOnceItHasLastedThreeSeconds) {
    // A stretch counts from the poll that first sees it: those at 1, 2 and 3 s span two seconds,
    // too few. The pause starts the count anew at 5 s, so the report is due at 8 s.
    clock.advance(3s);
    secureInput.enabled = false;
    clock.advance(1s);
    secureInput.enabled = true;
    clock.advance(3s);
    EXPECT_THAT(takeEvents(), IsEmpty());
    EXPECT_EQ(poll(), blockedBy("Vault"));
    EXPECT_EQ(poll(), nullptr);

    secureInput.enabled = false;
    // Answers with the last reported state, which stands until the next poll notices the change.
    EXPECT_EQ(call("secureInputStatus"), blockedBy("Vault"));
    EXPECT_EQ(poll(), clear);
}

TEST_F(SecureInputPoll, FollowsTheHolder) {
    // The first poll sees the stretch at 1 s, so at 4 s it has been reported.
    clock.advance(4s);
    secureInput.application = "";
    secureInput.executable = "vaultd";
    EXPECT_EQ(poll(), blockedBy("vaultd"));
    secureInput.executable = "";
    EXPECT_EQ(poll(), blockedBy("pid -7"));
    // The application in front may hold secure input without counting as a block, and so may the
    // host itself below.
    workspace.frontmost->pid = -7;
    EXPECT_EQ(poll(), clear);
    // An unknown holder still blocks, just without a name, and needs no new three seconds.
    secureInput.owner.reset();
    EXPECT_EQ(poll(), Json({{"blocked", true}}));
    secureInput.owner = QCoreApplication::applicationPid();
    EXPECT_EQ(poll(), clear);
}

} // namespace
} // namespace tovrin::test
