/*
 * Checks how loosely typed JSON from the host is read and how text reaches a field. Events come
 * out as signals, with a default or not at all, while a mistyped answer to a call throws.
 * Insertion has two steps: getContext remembers a target, and insert then sends the text there,
 * either to the host as a paste or straight into one of the app's own widgets.
 */
#include "app/bridge/insertion.h"
#include "app/bridge/native_bridge.h"
#include "tests/support/fake_host.h"
#include "tests/support/support.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

namespace tovrin::test {
namespace {

using testing::ElementsAre;

struct Bridge : testing::Test {
    // Declaration order matters: the bridge talks through the host's messenger and the target
    // through the bridge's channel, so each must outlive the next.
    FakeHost host;
    NativeBridge bridge{host.messenger()};
    InsertionTarget target{bridge.channel()};
};

TEST_F(Bridge, OddEventsGetTheirDefaultOrAreDropped) {
    QStringList seen;
    QObject::connect(&bridge, &NativeBridge::hotkeyEvents,
                     [&](bool down) { seen << (down ? "down" : "up"); });
    QObject::connect(&bridge, &NativeBridge::menuActions, [&](const QString& id) { seen << id; });
    QObject::connect(&bridge, &NativeBridge::incomingActions, [&] { seen << "incoming"; });
    QObject::connect(&bridge, &NativeBridge::secureInputChanges,
                     [&](const SecureInputState& state) { seen << state.toString(); });

    // A value counts if it has the exact type: down as 1 reads as false, and so does blocked as
    // the text "true". An array as arguments drops the hotkey event, whereas null gives the
    // default. The holder is trimmed, and one of blanks becomes null.
    const std::tuple<const char*, Json, QStringList> cases[] = {
        {"hotkey", {{"down", true}}, {"down"}},
        {"hotkey", {{"down", 1}}, {"up"}},
        {"hotkey", nullptr, {"up"}},
        {"hotkey", Json::array({true}), {}},
        {"menubarAction", {{"id", "cancel"}}, {"cancel"}},
        {"menubarAction", {{"id", 5}}, {}},
        {"incomingAction", {{"action", "answer"}}, {}},
        {"incomingAction", {{"roomId", "r"}}, {"incoming"}},
        {"secureInputChanged", {{"blocked", true}, {"holder", " Vault "}}, {"SecureInputState(true, Vault)"}},
        {"secureInputChanged", {{"blocked", true}, {"holder", "  "}}, {"SecureInputState(true, null)"}},
        {"secureInputChanged", {{"blocked", "true"}}, {"SecureInputState(false, null)"}},
        {"secureInputChanged", nullptr, {"SecureInputState(false, null)"}},
        {"unknown", nullptr, {}},
    };
    for (const auto& [event, arguments, expected] : cases) {
        host.send(event, arguments);
        EXPECT_EQ(std::exchange(seen, {}), expected) << event << ' ' << arguments;
    }
}

/// Nested lists, deeper than any parsed value can be.
Json deeplyNested() {
    // Wrapping an empty array 1000 times gives 1001 arrays, one inside the other.
    Json value = Json::array();
    for (int level = 0; level < 1000; ++level)
        value = Json::array({std::move(value)});
    return value;
}

TEST_F(Bridge, ArgumentsBeyondWhatTheirKeysHoldGetTheDefault) {
    QStringList seen;
    QObject::connect(&bridge, &NativeBridge::hotkeyEvents,
                     [&](bool down) { seen << (down ? "down" : "up"); });
    QObject::connect(&bridge, &NativeBridge::menuActions, [&](const QString& id) { seen << id; });
    QObject::connect(&bridge, &NativeBridge::secureInputChanges, [&](const SecureInputState& state) {
        seen << (state.blocked ? "blocked by " + state.holder.value_or("?") : "free");
    });

    const Json deep = deeplyNested();
    // Text that is not valid UTF-8 is kept with replacement characters: the stray byte in the menu
    // id becomes one, and the three bytes of an encoded surrogate before V become three. A holder
    // of the wrong type is dropped without losing blocked.
    const std::tuple<const char*, Json, QStringList> cases[] = {
        {"hotkey", {{"down", deep}}, {"up"}},
        {"hotkey", {{"down", 1e308}}, {"up"}},
        {"hotkey", deep, {}},
        {"menubarAction", {{"id", "c\xffut"}}, {"c\uFFFDut"}},
        {"menubarAction", {{"id", deep}}, {}},
        {"secureInputChanged", {{"blocked", true}, {"holder", deep}}, {"blocked by ?"}},
        {"secureInputChanged",
         {{"blocked", true}, {"holder", "\xed\xa0\x80V"}},
         {"blocked by \uFFFD\uFFFD\uFFFDV"}},
    };
    for (const auto& [event, arguments, expected] : cases) {
        host.send(event, arguments);
        EXPECT_EQ(std::exchange(seen, {}), expected) << event;
    }

    host.answer("getContext", {{"appName", "N\xc3"}, {"pasteTarget", "field-1"}});
    EXPECT_EQ(await(target.getContext()).appName, "N\uFFFD");
    // Answers are read more strictly than events: a known key of the wrong type, or an array in
    // place of the object, throws.
    for (const Json& answer : {Json{{"appName", deep}}, Json{{"fieldContent", 5}}, Json::array()}) {
        host.answer("getContext", answer);
        EXPECT_THROW(await(target.getContext()), TypeError);
    }
    host.answer("microphoneStatus", deep);
    EXPECT_THROW(await(bridge.microphoneStatus()), TypeError);
}

TEST_F(Bridge, MissingAnswersAreDefaultsAndMistypedOnesAreErrors) {
    host.answer("microphoneStatus", nullptr);
    EXPECT_EQ(await(bridge.microphoneStatus()), "notDetermined");
    host.answer("isAccessibilityTrusted", "yes");
    EXPECT_THROW(await(bridge.isAccessibilityTrusted()), TypeError);

    // Levels are clamped to 0..1 before they are sent, so 1.7 becomes 1.0 and -0.2 becomes 0.0.
    await(bridge.sendIndicatorLevel(1.7));
    EXPECT_EQ(bridge.level.value(), 1.0);
    await(bridge.sendIndicatorLevel(-0.2));
    EXPECT_THAT(host.callsOf("setIndicatorLevel"),
                ElementsAre(Json({{"level", 1.0}}), Json({{"level", 0.0}})));

    // An empty label goes out as an explicit null, while the absent second argument of
    // configureWindow leaves its key out altogether.
    await(bridge.showIndicator(IndicatorState::idle, ""));
    await(bridge.configureWindow("Tovrin", std::nullopt, {880, 600}, {760, 520}));
    EXPECT_THAT(host.callsOf("setIndicator"), ElementsAre(Json({{"state", "idle"}, {"label", nullptr}})));
    EXPECT_THAT(host.callsOf("configureWindow"), ElementsAre(Json({{"appName", "Tovrin"},
                                                                   {"width", 880.0},
                                                                   {"height", 600.0},
                                                                   {"minWidth", 760.0},
                                                                   {"minHeight", 520.0}})));
}

TEST_F(Bridge, TextGoesBackToTheFieldThatTheHostNamed) {
    EXPECT_EQ(await(target.getContext()).appName, "Notes");
    await(target.insert("hello"));
    EXPECT_THAT(host.callsOf("paste"), ElementsAre(Json({{"text", "hello"}, {"target", "field-1"}})));

    // No answer to a paste counts as a refusal, not as success.
    host.answer("paste", nullptr);
    EXPECT_THROW(await(target.insert("hello")), PasteRefused);

    host.answer("getContext", {{"isSecureField", true}, {"appName", "Vault"}, {"pasteTarget", "field-2"}});
    // For a secure field the flag survives and the app name is discarded. The insert then fails
    // before it reaches the host, so the count stays at the two earlier pastes.
    EXPECT_EQ(await(target.getContext()), DictationContext{.secure = true});
    EXPECT_THROW(await(target.insert("hello")), PasteRefused);
    EXPECT_EQ(host.callsOf("paste").size(), 2U);
}

struct OwnField : Bridge {
    void SetUp() override {
        host.answer("getContext", {{"isOwnApp", true}});
        // Through this layout the window becomes the parent of line and memo and deletes them,
        // which is why they can be plain pointers.
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(line);
        layout->addWidget(memo);
        window.show();
        // Keyboard focus needs an active window, so setFocus() has to come after this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        line->setFocus();
    }

    QWidget window;
    QLineEdit* line = new QLineEdit("abcd");
    QPlainTextEdit* memo = new QPlainTextEdit;
};

TEST_F(OwnField, TextReplacesTheSelectionWhileTheFieldKeepsTheFocus) {
    // Selects bc, two characters from index 1; X takes their place and the cursor lands behind it
    // at 2.
    line->setSelection(1, 2);
    await(target.getContext());
    await(target.insert("X"));
    EXPECT_EQ(line->text(), "aXd");
    EXPECT_EQ(line->cursorPosition(), 2);

    // The focus has moved since getContext, so insert refuses to write into a different field.
    // insertOrPaste remembers no field and takes the one that has the focus now.
    memo->setFocus();
    EXPECT_THROW(await(target.insert("Y")), PasteRefused);
    await(insertOrPaste(bridge.channel(), "one\ntwo"));
    EXPECT_EQ(memo->toPlainText(), "one\ntwo");
    EXPECT_TRUE(host.callsOf("paste").empty());

    // With none of the app's own fields focused, the text goes to the host, without a target key.
    memo->clearFocus();
    await(insertOrPaste(bridge.channel(), "Z"));
    EXPECT_THAT(host.callsOf("paste"), ElementsAre(Json({{"text", "Z"}})));
}

TEST_F(OwnField, PasswordAndReadOnlyFieldsAreRefused) {
    line->setEchoMode(QLineEdit::Password);
    EXPECT_TRUE(await(target.getContext()).secure);
    // insertIntoOwnField throws directly, with no task to await, and judges the field as it is now
    // rather than by an earlier getContext.
    EXPECT_THROW(insertIntoOwnField("X"), PasteRefused);

    memo->setReadOnly(true);
    memo->setFocus();
    EXPECT_THROW(insertIntoOwnField("X"), PasteRefused);
}

} // namespace
} // namespace tovrin::test
