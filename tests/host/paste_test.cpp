/*
 * Checks that dictated text goes into the field it was meant for and that the user's clipboard
 * survives. A paste saves the pasteboard, writes the text, presses the paste keys and restores the
 * old contents a second later. The token from getContext ties it to one application, window and
 * field. The tests step in between these stages, with the clock or with hooks, to see the paste
 * refused or the restore adjusted.
 */
#include "tests/host/scripted_host.h"

namespace tovrin::test {
namespace {

// Two items, the first in two formats, so a restore that keeps just plain text or the first item
// is caught.
PasteboardItems copiedByUser(const QByteArray& text = "mine") {
    return {{{plainTextType, text}, {"text/html", "<b>" + text + "</b>"}}, {{"image/png", "pixels"}}};
}

// The empty transient type is the customary mark by which clipboard managers know to leave an
// entry out of their history.
PasteboardItems dictated(const QByteArray& text) {
    return {{{plainTextType, text}, {"org.nspasteboard.TransientType", {}}}};
}

struct Paste : HostTest {
    Paste() { pasteboard.items = copiedByUser(); }

    // A later getContext makes this token stale, so a test that pastes with it must not ask for
    // another context first.
    const Json context = call("getContext");
};

TEST_F(Paste, HoldsTheTextForASecond) {
    // An empty pasteboard has to become empty again as well.
    for (const PasteboardItems& before : {copiedByUser(), PasteboardItems()}) {
        pasteboard.write(before);
        EXPECT_EQ(paste("안녕", context), true);
        clock.advance(999ms);
        EXPECT_EQ(pasteboard.items, dictated("안녕"));
        clock.advance(1ms);
        EXPECT_EQ(pasteboard.items, before);
    }
    EXPECT_EQ(keyboard.pasteKeystrokes, 2);
}

TEST(PasteRefusal, TouchesNothing) {
    using Host = ScriptedHost;
    const auto moveFocus = [](Host& host) { host.accessibility.focused->field = "subject"; };
    // Each change comes after the token was minted. In the last case the focus moves while the old
    // contents are being read, so a check made just at the start would miss it.
    const std::pair<const char*, std::function<void(Host&)>> cases[] = {
        {"no trust", [](Host& host) { host.accessibility.trusted = false; }},
        {"may not post", [](Host& host) { host.keyboard.mayPost = false; }},
        {"nothing in front", [](Host& host) { host.workspace.frontmost.reset(); }},
        {"host in front", [](Host& host) { host.workspace.bringHostToFront(); }},
        {"other application", [](Host& host) { host.workspace.frontmost->pid = -200; }},
        {"other window", [](Host& host) { host.accessibility.focused->window = 2; }},
        {"other field", moveFocus},
        {"no field", [](Host& host) { host.accessibility.focused.reset(); }},
        {"now protected", [](Host& host) { host.accessibility.focused->isSecureTextField = true; }},
        {"older token", [](Host& host) { host.call("getContext"); }},
        {"dictation over", [](Host& host) { host.indicate("done"); }},
        {"moved while reading", [&](Host& host) { host.pasteboard.whileReading = [&] { moveFocus(host); }; }},
    };
    for (const auto& [name, change] : cases) {
        // A fresh host for every case, as the changes would otherwise add up.
        Host host;
        const Json context = host.call("getContext");
        change(host);
        EXPECT_EQ(host.paste("words", context), false) << name;
        EXPECT_EQ(host.pasteboard.count + host.keyboard.pasteKeystrokes, 0) << name;
    }
}

TEST_F(Paste, KeepsItsTargetThroughProcessingAndRinging) {
    for (const char* state : {"recording", "ringing", "processing", "ringingEnd"})
        indicate(state, "label");
    // Empty text is refused but does not use up the token: the next paste still succeeds.
    EXPECT_EQ(paste("", context), false);
    EXPECT_EQ(paste("words", context), true);
}

TEST_F(Paste, WithoutATokenGoesIntoAnyFieldButAProtectedOne) {
    accessibility.focused->field = "subject";
    EXPECT_EQ(paste("words", {}), true);
    accessibility.focused->isSecureTextField = true;
    EXPECT_EQ(paste("words", {}), false);
}

TEST_F(Paste, GoesIntoAWindowThatRevealedItsFieldsMeanwhile) {
    // The token is minted while no field is known, so it holds for the window, whichever field
    // appears in it later.
    accessibility.focused->field.clear();
    const Json ofWindow = call("getContext");
    accessibility.focused->field = "body";
    EXPECT_EQ(paste("words", ofWindow), true);
}

TEST_F(Paste, NeverOverwritesWhatTheUserCopiesMeanwhile) {
    EXPECT_EQ(paste("words", context), true);
    // The pasteboard no longer holds the dictated text, so the restore that falls due must leave
    // it alone.
    pasteboard.write(copiedByUser("newer"));
    clock.advance(1s);
    EXPECT_EQ(pasteboard.items, copiedByUser("newer"));

    // The copy happens while the host is saving the old contents. Writing now would destroy it, so
    // the paste gives way.
    pasteboard.whileReading = [this] { pasteboard.write(copiedByUser("newest")); };
    EXPECT_EQ(paste("words", context), false);
    EXPECT_EQ(pasteboard.items, copiedByUser("newest"));
}

TEST_F(Paste, TwiceInASecondRestoresWhatWasThereBeforeTheFirst) {
    paste("one", context);
    clock.advance(500ms);
    // Finds "one" on the pasteboard, which must not be taken for the user's own. The second starts
    // over as well: the restore comes at 1500 ms, not at 1000.
    paste("two", context);
    clock.advance(999ms);
    EXPECT_EQ(pasteboard.items, dictated("two"));
    clock.advance(1ms);
    EXPECT_EQ(pasteboard.items, copiedByUser());
}

TEST_F(Paste, IsNotDisturbedByARestoreThatFallsDueWhileItWaits) {
    paste("one", context);
    // Holds the second paste at its question about the focused field, so the restore of the first
    // falls due in the middle of it.
    accessibility.answered.emplace();
    auto second = channel.invoke("paste", {{"text", "two"}});
    settle();
    clock.advance(1s);
    accessibility.answered->complete();
    EXPECT_EQ(await(std::move(second)), true);
    settle();
    // The first paste's restore must neither wipe out "two" nor lose the user's contents, which
    // return a second later.
    EXPECT_EQ(pasteboard.items, dictated("two"));
    clock.advance(1s);
    EXPECT_EQ(pasteboard.items, copiedByUser());
}

TEST_F(Paste, RestoresAtOnceWhenTheWriteFails) {
    pasteboard.nextWriteFails = true;
    EXPECT_EQ(paste("words", context), false);
    EXPECT_EQ(pasteboard.items, copiedByUser());
    // Pressing the keys after a failed write would paste something other than the dictated words.
    EXPECT_EQ(keyboard.pasteKeystrokes, 0);
}

TEST_F(Paste, IsRefusedAndRestoredWhenTheKeysCannotBePressed) {
    keyboard.keysGoThrough = false;
    EXPECT_EQ(paste("words", context), false);
    // The text had already been written by then, so it is taken back at once and not after the
    // usual second. The token stays good for another try.
    EXPECT_EQ(pasteboard.items, copiedByUser());
    keyboard.keysGoThrough = true;
    EXPECT_EQ(paste("words", context), true);
}

} // namespace
} // namespace tovrin::test
