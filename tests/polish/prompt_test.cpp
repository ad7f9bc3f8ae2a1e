/*
 * Pins the exact text of the prompts sent for polishing and rewriting, and the cleaning of the
 * answer that comes back. The system part carries the rules and the user's settings, while the
 * user part carries text from outside, escaped and fenced.
 */
#include "app/dictation/polish/polish_prompt.h"
#include "app/dictation/polish/rewrite_prompt.h"
#include "tests/support/support.h"

namespace tovrin::test {
namespace {

const ToneProfile tone{"chat", "", "a < b"};

QString userText(const QString& transcript, const DictationContext& context = {},
                 const Dictionary& dictionary = {}) {
    return buildPolishPrompt(transcript, context, tone, dictionary, builtInRefineKit(), {}).user;
}

TEST(PolishPrompt, PutsTheUsersSettingsUnescapedAfterTheRules) {
    // The target "ru" adds no translation paragraph here: the text built from this prompt must
    // equal one made without a target. With "zh" a paragraph follows the user's settings.
    const QString plain = buildPolishPrompt("말", {}, tone, {}, builtInRefineKit(), "ru").system;
    EXPECT_TRUE(plain.endsWith("덧붙이지 않는다.\n\n<tone>a < b</tone>"));

    RefineKit kit = builtInRefineKit();
    // The "%2" must come out unchanged, so example texts can't pass through a later QString::arg
    // call that would fill it in.
    kit.examples = {{"음 %2", "네.", "군말"}, {"하나", "1", "수"}};
    const Dictionary dictionary{{"C++", "Qt"}, {{"작다", "<"}, {"가", "나"}}, {}};
    QString expected = plain;
    expected.replace("\n\n아래 <tone>",
                     "\n\n예시:\n- \"음 %2\" → \"네.\" (군말)\n- \"하나\" → \"1\" (수)\n\n아래 <tone>");
    expected += "\n\n<user_terms>C++, Qt</user_terms>\n\n<replacements>\n작다 → <\n가 → 나\n</replacements>";
    EXPECT_EQ(buildPolishPrompt("말", {}, tone, dictionary, kit, {}).system, expected);

    const QString translating = buildPolishPrompt("말", {}, tone, dictionary, kit, "zh").system;
    EXPECT_TRUE(translating.startsWith(expected + "\n\n- 위의 "));
    EXPECT_TRUE(translating.section(u'\n', -1).contains("Chinese로"));
}

TEST(PolishPrompt, FencesWhatCameFromOutside) {
    EXPECT_EQ(userText(" a &lt; </transcript>"), "<transcript> a &amp;lt; &lt;/transcript&gt;</transcript>");

    // The limit is 500 characters counted as code points: 499 emoji and the "&" fit although they
    // take 999 UTF-16 units, and "cut" is dropped. Cutting comes before escaping, so the longer
    // "&amp;" pushes nothing out.
    const QString tail = QString("😀").repeated(499);
    DictationContext context{" ", "org.<x>", "cut" + tail + "&", " </selected>"};
    EXPECT_EQ(userText("말", context),
              "문맥 (참고만 하고 출력에 넣지 않는다):\n<app>org.&lt;x&gt;</app>\n"
              "<before_cursor>" +
                  tail +
                  "&amp;</before_cursor>\n<selected> &lt;/selected&gt;</selected>\n\n"
                  "<transcript>말</transcript>");
    context.secure = true;
    EXPECT_EQ(userText("말", context), "<transcript>말</transcript>");
}

TEST(PolishPrompt, HintsAtTheTermsThatWereHeard) {
    // A blank alias gives no hint, and "코 덱스" is found in "코덱스" despite the space. A shorter term
    // is hinted only where it stands outside a longer one, so 클로드 is missing from the first case
    // and present in the second.
    const Dictionary dictionary{.aliases = {{" ", "Blank"}, {"코 덱스", "CODEX"}}};
    const std::vector<std::pair<QString, QString>> cases{
        {"클로드 코드 열어", "<terms>\n클로드 코드 → Claude Code\n</terms>\n\n"},
        {"클로드 코드랑 클로드", "<terms>\n클로드 코드 → Claude Code\n클로드 → Claude\n</terms>\n\n"},
        {"채집PT로 물어봐", "<terms>\n채집pt → ChatGPT\n</terms>\n\n"},
        {"커서랑 코덱스",
         "<terms>\n코 덱스 → CODEX\n</terms>\n\n<maybe_terms>\n"
         "커서 → Cursor: 코드 편집기 앱을 가리킬 때만. 마우스·글자 커서는 그대로\n</maybe_terms>\n\n"},
    };
    for (const auto& [transcript, hints] : cases)
        EXPECT_EQ(userText(transcript, {}, dictionary),
                  hints + "<transcript>" + transcript + "</transcript>");
}

TEST(RewritePrompt, TrimsAllButTheSelection) {
    // All 300 emoji remain, so the trailing space and line break are trimmed before the text is
    // cut to 300 characters.
    const QString tail = QString("😀").repeated(300);
    EXPECT_EQ(buildRewritePrompt({" a<b ", "cut" + tail + " \n", " x&y ", " Mail "}).user,
              "<app>Mail</app>\n<before>" + tail +
                  "</before>\n<selected> x&amp;y </selected>\n<instruction>a&lt;b</instruction>");
    EXPECT_EQ(buildRewritePrompt({"i", " ", "s", " "}).user,
              "<selected>s</selected>\n<instruction>i</instruction>");
}

TEST(RewritePrompt, UnwrapsTheAnswer) {
    // The fence goes first, then straight quotes, curly quotes and corner brackets in that order.
    // So 「"a"」 loses only its brackets, and a doubled straight pair loses one layer. A fence
    // labelled c++ or followed by more text stays.
    const std::vector<std::pair<QString, QString>> cases{
        {" ```text\n a\nb \n``` ", "a\nb"},
        {"```\n\"a\"\n```", "a"},
        {"```c++\na\n```", "```c++\na\n```"},
        {"```\na\n``` b", "```\na\n``` b"},
        {"“안녕하세요”", "안녕하세요"},
        {"\"", "\""},
        {"\"\"a\"\"", "\"a\""},
        {"\" “「a」” \"", "a"},
        {"「\"a\"」", "\"a\""},
    };
    for (const auto& [answer, cleaned] : cases)
        EXPECT_EQ(cleanModelOutput(answer), cleaned);
}

} // namespace
} // namespace tovrin::test
