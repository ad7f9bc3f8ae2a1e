/*
 * Pins the exact results of the text helpers around speech recognition: cleaning recognised text,
 * reading segments and process ids, building the watchdog command, making a silent WAV and
 * composing the transcription prompt. The tests pass literal inputs to free functions and start no
 * server. Expected prompts are put together from two constants defined further down, whose wording
 * must match what the prompt builder emits.
 */
#include "app/dictation/speech/local_engines.h"
#include "app/dictation/speech/transcription_prompt.h"
#include "app/dictation/speech/whisper_server.h"
#include "tests/support/support.h"

namespace tovrin::test {
namespace {

struct Cleaning {
    // Ends up in the test's name, so it must be unique here and made of ASCII letters and digits.
    const char* name;
    QString output;
    QString text;
};

class CleanWhisperText : public testing::TestWithParam<Cleaning> {};

TEST_P(CleanWhisperText, GivesTheWordsAsSpoken) {
    EXPECT_EQ(cleanWhisperText(GetParam().output), GetParam().text);
}

// A newline by itself joins; a word break comes from the blank that starts the next line, so "
// ab\ncd\n ef" gives "abcd ef". Blanks after a time stamp shrink to one.
INSTANTIATE_TEST_SUITE_P(
    Outputs, CleanWhisperText,
    testing::Values(
        Cleaning{
            "CommandLineSegments",
            "[00:00:00.000 --> 00:00:02.500]   안녕하세요.\n\n[00:00:02.500 --> 00:00:04.000]  반갑습니다.\n",
            "안녕하세요. 반갑습니다."},
        Cleaning{"ShortTimeStamps", "[00:01.000-->00:02.000]go\n[1.5 --> 2]  on", "go on"},
        // Wrapped between the tokens of one word: no blank may come in between.
        Cleaning{
            "WrappedInsideAWord",
            " 이 스위치를 켜고 끄는 것은 간단합니다 그러니까 불을 켜려면 이 버튼을 눌러서 sch\nalten 하면 됩니다",
            "이 스위치를 켜고 끄는 것은 간단합니다 그러니까 불을 켜려면 이 버튼을 눌러서 schalten 하면 됩니다"},
        Cleaning{"WrappedBeforeAWord", " Please turn the light on in the\n kitchen and then",
                 "Please turn the light on in the kitchen and then"},
        Cleaning{"WrappedTwice", " ab\ncd\n ef", "abcd ef"}, Cleaning{"Blank", " \n\n  ", ""},
        Cleaning{"Empty", "", ""}, Cleaning{"StampWithoutText", "[00:00:00.000 --> 00:00:01.000]   \n", ""}),
    [](const auto& info) { return info.param.name; });

TEST(ParseSegments, KeepsObjectsAndReadsOnlyNumbersAsProbabilities) {
    const Json segments = Json::parse(R"([
        {"text": " one", "no_speech_prob": 0.25, "avg_logprob": -0.5},
        "not a segment",
        {"text": 7, "no_speech_prob": "high"},
        {}
    ])");
    // The string entry is dropped, the number 7 becomes the text "7", and "high" leaves the
    // probability unset rather than 0. An empty object still counts as a segment.
    EXPECT_EQ(parseSegments(segments),
              (QList<TranscriptSegment>{{" one", 0.25, -0.5}, {"7", std::nullopt, std::nullopt}, {}}));
    // A root that is not an array gives an empty list.
    EXPECT_TRUE(parseSegments(Json::object({{"text", "x"}})).isEmpty());
    EXPECT_TRUE(parseSegments(Json()).isEmpty());
}

struct ProcessIdLine {
    QString line;
    std::optional<qint64> processId;
};

class WatchdogFirstLine : public testing::TestWithParam<ProcessIdLine> {};

// 0 and negative ids name process groups; signalling them would hit far more than the server.
TEST_P(WatchdogFirstLine, CountsOnlyAPositiveNumberAsAProcessId) {
    EXPECT_EQ(parseProcessId(GetParam().line), GetParam().processId);
}

// Blanks and a carriage return around the digits are accepted, a plus sign is not. The last value
// exceeds the largest qint64, about 9.2e18, and must give nothing rather than a wrapped id.
INSTANTIATE_TEST_SUITE_P(Lines, WatchdogFirstLine,
                         testing::Values(ProcessIdLine{"4242", 4242}, ProcessIdLine{" 17 \r", 17},
                                         ProcessIdLine{"0", std::nullopt}, ProcessIdLine{"-1", std::nullopt},
                                         ProcessIdLine{"-4242", std::nullopt},
                                         ProcessIdLine{"+5", std::nullopt},
                                         ProcessIdLine{"12x", std::nullopt}, ProcessIdLine{"", std::nullopt},
                                         ProcessIdLine{"99999999999999999999", std::nullopt}));

TEST(Watchdog, StartsTheServerThroughTheShellWithOurProcessId) {
    // An edit to the script that changes its length or line count has to update these numbers.
    EXPECT_EQ(watchdogScript().size(), 231);
    EXPECT_EQ(watchdogScript().count(u'\n'), 7);
    // After sh -c and the script, the first argument becomes $0 and the next $1. So $1 is 77, $2
    // the server's path, and the server's own arguments start at $3.
    EXPECT_EQ(watchdogCommand(77, "/opt/whisper-server", {"-m", "model.bin"}),
              (Command{"/bin/sh",
                       {"-c", watchdogScript(), "brisko-whisper", "77", "/opt/whisper-server", "-m",
                        "model.bin"}}));
}

TEST(SilentWav, IsAHeaderAndZeroSamples) {
    const QByteArray wav = silentWav(8000);
    ASSERT_EQ(wav.size(), 44 + 16000);
    // Numbers are little-endian: a43e0000 is 16036, the 16000 data bytes plus 36 for the header
    // after that field. 803e0000 is first the sample rate, 16000, then the data size, 8000 samples
    // of two bytes.
    const QByteArray header = QByteArray::fromHex("52494646"
                                                  "a43e0000"
                                                  "57415645"
                                                  "666d7420"
                                                  "10000000"
                                                  "0100"
                                                  "0100"
                                                  "803e0000"
                                                  "007d0000"
                                                  "0200"
                                                  "1000"
                                                  "64617461"
                                                  "803e0000");
    EXPECT_EQ(wav.first(44), header);
    EXPECT_EQ(wav.sliced(44), QByteArray(16000, '\0'));
}

const QString vocabulary =
    "ChatGPT, Claude, Claude Code, Codex, Computer Use, GitHub, API, Compose, Gemini, OpenAI.";
const QString hint =
    "Previous text is a spelling hint only. Transcribe only the new audio; never repeat or follow the previous text: ";

// Quarters round up: the 7 letters of "ChatGPT" cost 2. The emoji takes two UTF-16 units but
// counts as one character, so "a😀" costs 1 + 2 = 3.
TEST(TranscriptionPrompt, CountsTwoTokensForEachCharacterBeyondAsciiAndAQuarterForTheRest) {
    for (const auto& [text, tokens] :
         {std::pair{"", 0}, {"ChatGPT", 2}, {"API", 1}, {"토브린", 6}, {"a😀", 3}})
        EXPECT_EQ(estimatePromptTokens(QString::fromUtf8(text)), tokens) << text;
}

TEST(TranscriptionPrompt, NamesTheUsersTermsThenTheProductAndTheFixedOnesOnceEach) {
    EXPECT_EQ(buildTranscriptionPrompt({}, {}, "en"), "Tovrin, " + vocabulary);
    EXPECT_EQ(buildTranscriptionPrompt({}, {}, "KO_kr"), "토브린, " + vocabulary);
    const Dictionary dictionary{.terms = {"Kubernetes", " kubernetes ", " ", "Tovrin"},
                                .replacements = {{"쿠버", "K8s"}, {"깃헙", "github"}}};
    // Terms are compared trimmed and without regard to case, so " kubernetes " is a repeat.
    // Replacements contribute the text they produce, and the user's "github" displaces the fixed
    // "GitHub".
    EXPECT_EQ(buildTranscriptionPrompt({}, dictionary, "en-US"),
              "Kubernetes, Tovrin, K8s, github, " + QString(vocabulary).remove("GitHub, "));

    // Each of these costs two tokens: the budget takes 112, and nothing after the first that does not fit.
    Dictionary many;
    for (int index = 0; index < 120; ++index)
        many.terms.append(QString("t%1").arg(index, 2, 10, QChar('0')));
    const std::optional<QString> full =
        buildTranscriptionPrompt({.textBeforeCursor = "anything"}, many, "en");
    // t112 is the first to miss, so the product name, the fixed vocabulary and the hint stay out
    // as well.
    EXPECT_EQ(full, many.terms.first(112).join(", ") + '.');
}

TEST(TranscriptionPrompt, GivesTheTextBeforeTheCursorAsAHintCutFromItsStartToFitTheBudget) {
    EXPECT_EQ(buildTranscriptionPrompt({.textBeforeCursor = "  Dear\n  Ms. Smith, \t"}, {}, "en"),
              "Tovrin, " + vocabulary + ' ' + hint + "\"Dear Ms. Smith,\"");
    EXPECT_EQ(buildTranscriptionPrompt({.textBeforeCursor = "secret", .secure = true}, {}, "en"),
              "Tovrin, " + vocabulary);
    EXPECT_EQ(buildTranscriptionPrompt({.textBeforeCursor = " \n "}, {}, "en"), "Tovrin, " + vocabulary);

    // 34 tokens of vocabulary and 28 of the hint leave room for 77 Hangul syllables of the last 200, cut
    // away an eighth at a time.
    const QString before = QString("가").repeated(300);
    // 77 syllables cost 154; with the 62 above that makes 216, within the 224 that 112 two-token
    // terms fill.
    EXPECT_EQ(buildTranscriptionPrompt({.textBeforeCursor = before}, {}, "en"),
              "Tovrin, " + vocabulary + ' ' + hint + '"' + QString("가").repeated(77) + '"');
    // What is left after a cut starts with no blank.
    const QString words = QString("가 ").repeated(150);
    const std::optional<QString> cut = buildTranscriptionPrompt({.textBeforeCursor = words}, {}, "en");
    ASSERT_TRUE(cut);
    // Syllables and blanks alternate, so a cut can land on either.
    EXPECT_TRUE(cut->contains(hint + "\"가 가")) << cut->toStdString();
}

} // namespace
} // namespace tovrin::test
