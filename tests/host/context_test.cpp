/*
 * Checks what getContext tells about the application in front and its focused field. Each test
 * changes the scripted workspace, accessibility or secure input and compares the whole answer, so
 * a key too many fails as surely as one missing. Trust decides whether the field is read at all,
 * and protection cuts the answer down to a single flag.
 */
#include "tests/host/scripted_host.h"

#include <QUuid>

namespace tovrin::test {
namespace {

struct Context : HostTest {
    // Drops what names the application, along with the token, which is newly minted and so cannot
    // be compared with a fixed value.
    Json contextWithoutApplication() {
        Json context = call("getContext");
        for (const char* key : {"appName", "appId", "pasteTarget"})
            context.erase(key);
        return context;
    }
};

TEST_F(Context, NamesTheApplicationAndMintsATokenForAnotherOnesField) {
    const Json context = call("getContext");
    EXPECT_EQ(context.at("appName"), "Notes");
    EXPECT_EQ(context.at("appId"), "org.example.notes");
    const QString token = requiredText(context.at("pasteTarget"));
    // A UUID without braces: 32 hexadecimal digits and 4 hyphens. QUuid would be null if the text
    // did not parse.
    EXPECT_EQ(token.size(), 36);
    EXPECT_FALSE(QUuid(token).isNull());

    workspace.bringHostToFront();
    EXPECT_EQ(call("getContext"),
              Json({{"appName", "Tovrin"}, {"appId", "app.brisko.brisko"}, {"isOwnApp", true}}));
}

TEST_F(Context, ReadsNoFieldWithoutTrust) {
    // There is text to be read, so its absence from the answer is due to the missing trust.
    accessibility.text = {"words", "or", 1};
    accessibility.trusted = false;
    EXPECT_EQ(call("getContext"), Json({{"appName", "Notes"}, {"appId", "org.example.notes"}}));
    workspace.frontmost.reset();
    EXPECT_EQ(call("getContext"), Json::object());
}

TEST_F(Context, GivesTheTextsThatCanBeRead) {
    const QString whole(5000, 'a');
    const QString tail(3999, 'b');
    // Positions count UTF-16 units: in "한😀 two" the cursor at 4 follows 1 + 2 + 1 units. Cursors
    // outside the text are clamped, 99 to the end and -1 to the start. The content keeps its last
    // 4000 units; the emoji and 3999 letters make 4001, so the cut would split the emoji, and its
    // remaining half is dropped too.
    const std::pair<ElementText, Json> cases[] = {
        {{"한😀 two", "two", 4},
         {{"selectedText", "two"}, {"fieldContent", "한😀 two"}, {"textBeforeCursor", "한😀 "}}},
        {{"", "", 0}, {{"fieldContent", ""}, {"textBeforeCursor", ""}}},
        {{"abc", {}, 99}, {{"fieldContent", "abc"}, {"textBeforeCursor", "abc"}}},
        {{"abc", {}, -1}, {{"fieldContent", "abc"}, {"textBeforeCursor", ""}}},
        {{{}, "only", 2}, {{"selectedText", "only"}}},
        {{whole, {}, 5000}, {{"fieldContent", whole.right(4000)}, {"textBeforeCursor", whole}}},
        {{"😀" + tail}, {{"fieldContent", tail}}},
    };
    for (const auto& [text, expected] : cases) {
        accessibility.text = text;
        EXPECT_EQ(contextWithoutApplication(), expected);
    }
}

TEST_F(Context, SaysNothingElseOfAProtectedField) {
    const Json secure = {{"isSecureField", true}};
    accessibility.text = {"hunter2", {}, 0};
    secureInput.enabled = true;
    // Held by a process other than the one in front, secure input does not hide the field; held by
    // the one in front, it does.
    secureInput.owner = -7;
    EXPECT_TRUE(call("getContext").contains("fieldContent"));
    secureInput.owner = workspace.frontmost->pid;
    EXPECT_EQ(call("getContext"), secure);

    secureInput.enabled = false;
    // The field's own mark is enough without secure input.
    accessibility.focused->isSecureTextField = true;
    EXPECT_EQ(call("getContext"), secure);
}

} // namespace
} // namespace tovrin::test
