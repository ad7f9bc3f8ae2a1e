#include "tests/host_desktop/desktop_host.h"

namespace tovrin::test {
namespace {

using AnyTarget = WithTarget;
INSTANTIATE_TEST_SUITE_P(, AnyTarget, testing::ValuesIn(enumValues<TargetKind>()), WithTarget::kindName);

using TargetOnBus = WithTarget;
INSTANTIATE_TEST_SUITE_P(, TargetOnBus, testing::Values(TargetKind::gtk, TargetKind::qt),
                         WithTarget::kindName);

TEST_P(AnyTarget, TakesAWholeDictationAndKeepsItsFocus) {
    target.setText("앞 ", "old", " 뒤");
    keyDown(Key::rightAlt);
    EXPECT_THAT(takeEvents(1), ElementsAre(hotkey(true)));
    const Json context = call("getContext");
    call("setIndicator", {{"state", "recording"}, {"label", "듣는 중"}});
    keyUp(Key::rightAlt);
    EXPECT_THAT(takeEvents(1), ElementsAre(hotkey(false)));

    EXPECT_EQ(paste("안녕하세요 😀\nsecond line", context), true);
    EXPECT_TRUE(eventually([&] { return target.text() == "앞 안녕하세요 😀\nsecond line 뒤"; }))
        << target.text().toStdString();
    EXPECT_EQ(target.focusedField(), Field::text);
    EXPECT_TRUE(indicator()->isVisible());
}

TEST_P(AnyTarget, TakesThePasteWhileModifiersAreHeld) {
    keyDown(Key::leftShift);
    keyDown(Key::rightAlt);
    EXPECT_EQ(paste("held", call("getContext")), true);
    EXPECT_TRUE(eventually([&] { return target.text() == "held"; }));
    EXPECT_THAT(takeEvents(1), ElementsAre(hotkey(true)));

    keyUp(Key::rightAlt);
    keyUp(Key::leftShift);
    EXPECT_THAT(takeEvents(1), ElementsAre(hotkey(false)));
    pressKeys("x");
    EXPECT_TRUE(eventually([&] { return target.text() == "heldx"; }));
}

TEST_P(AnyTarget, GetsNothingOnceAnotherWindowIsInFrontOrItHasExited) {
    copyToClipboard("mine");
    const Json context = call("getContext");
    ASSERT_TRUE(context.contains("pasteTarget"));
    TargetProgram other(GetParam());
    EXPECT_EQ(paste("stray", context), false);

    const Json ofOther = call("getContext");
    other.kill();
    target.activate();
    EXPECT_EQ(paste("stray", ofOther), false);
    target.sync();
    EXPECT_EQ(target.text(), "");
    EXPECT_EQ(readClipboard(), "mine");
}

TEST_P(AnyTarget, OutlivesATargetThatEndsWhileItIsAsked) {
    const Json before = contextOnceKnown();
    target.freeze();
    auto pasted = channel.invoke("paste", {{"text", "stray"}, {"target", before.at("pasteTarget")}});
    settle();
    target.kill();
    patience.advance(350ms);
    EXPECT_EQ(await(std::move(pasted)), false);
    EXPECT_FALSE(call("getContext").contains("pasteTarget"));
}

TEST_P(TargetOnBus, TellsTheTextAroundTheCursor) {
    target.setText("한글 😀😀 a\n", "", "뒤");
    Json context = contextWithText();
    EXPECT_EQ(context.at("textBeforeCursor"), "한글 😀😀 a\n");
    EXPECT_EQ(context.at("fieldContent"), "한글 😀😀 a\n뒤");
    EXPECT_FALSE(context.contains("selectedText"));
    EXPECT_THAT(requiredText(context.at("appId")).toStdString(), testing::EndsWith("_target"));

    target.setText("😀 앞 ", "고른 👍 말", " 뒤");
    context = call("getContext");
    EXPECT_EQ(context.at("textBeforeCursor"), "😀 앞 ");
    EXPECT_EQ(context.at("selectedText"), "고른 👍 말");
}

TEST_P(TargetOnBus, GetsNothingInAnotherFieldOrAPasswordField) {
    const Json context = contextWithText();
    target.focus(Field::line);
    EXPECT_EQ(paste("stray", context), false);
    target.focus(Field::password);
    EXPECT_EQ(call("getContext"), Json({{"isSecureField", true}}));
    EXPECT_EQ(paste("stray", {}), false);
    target.sync();
    EXPECT_EQ(target.text(Field::line) + target.text(Field::password), "");
}

TEST_P(AnyTarget, CostsOneLimitWhenFrozen) {
    const Json before = contextOnceKnown();
    target.freeze();
    auto pasted = channel.invoke("paste", {{"text", "stray"}, {"target", before.at("pasteTarget")}});
    EXPECT_EQ(call("microphoneStatus"), "authorized");
    patience.advance(350ms);
    EXPECT_EQ(await(std::move(pasted)), false);
    const Json frozen = call("getContext");
    EXPECT_TRUE(frozen.contains("appId") && !frozen.contains("pasteTarget"));

    target.thaw();
    EXPECT_EQ(paste("back", contextOnceKnown()), true);
    EXPECT_TRUE(eventually([&] { return target.text() == "back"; }));
}

TEST(HostStartedLast, FindsTheFieldThatHadTheFocusBefore) {
    for (const TargetKind kind : {TargetKind::gtk, TargetKind::qt}) {
        TargetProgram target(kind);
        target.focus(Field::password);
        ManualClock patience;
        X11Platform x11(patience);
        EXPECT_TRUE(eventually([&] {
            const auto element = await(x11.interfaces().accessibility.focusedElement());
            return element && element->isSecureTextField;
        }));
    }
}

TEST(HostEndedWhileAsking, LeavesAFrozenWindowsQuestionBehind) {
    TargetProgram target(TargetKind::offBus);
    target.freeze();
    ManualClock patience;
    auto x11 = std::make_unique<X11Platform>(patience);
    auto element = x11->interfaces().accessibility.focusedElement();
    // The limit of the answer, and the ping once the bus has said that the program is not on it.
    ASSERT_TRUE(eventually([&] { return patience.timersWaiting() == 2; }));
    // Its end wakes the question, which must then touch nothing of it.
    x11.reset();
    EXPECT_THROW(await(std::move(element)), Error);
}

TEST_F(DesktopHost, HearsOnlyTheChosenKey) {
    const auto tap = [](std::initializer_list<Key> keys) {
        for (const Key key : keys) {
            keyDown(key);
            keyUp(key);
        }
    };
    tap({Key::leftAlt, Key::rightControl, Key::rightAlt});
    EXPECT_THAT(takeEvents(2), ElementsAre(hotkey(true), hotkey(false)));
    call("setHoldKey", {{"keyCode", 62}});
    tap({Key::rightAlt, Key::rightControl});
    EXPECT_THAT(takeEvents(2), ElementsAre(hotkey(true), hotkey(false)));
}

TEST_F(DesktopHost, KnowsItsOwnWindow) {
    const TargetProgram target(TargetKind::gtk);
    call("openSettings");
    ASSERT_TRUE(eventually([&] { return window.isActiveWindow() && activeWindowTitle() == "토브린"; }));
    const Json context = contextWithText();
    EXPECT_EQ(context.at("isOwnApp"), true);
    EXPECT_EQ(context.at("fieldContent"), "own words");
    EXPECT_EQ(paste("stray", context), false);
}

TEST(Wayland, IsNotTrusted) {
    const ScopedEnvironment session("XDG_SESSION_TYPE", "wayland");
    X11Platform x11;
    EXPECT_FALSE(x11.interfaces().accessibility.isTrusted());
}

} // namespace
} // namespace tovrin::test
