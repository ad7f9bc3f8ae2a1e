#include "app/dictation/speech/local_engines.h"
#include "app/dictation/speech/whisper_server.h"
#include "tests/support/support.h"

namespace tovrin::test {
namespace {

struct Cleaning {
    const char* name;
    QString output;
    QString text;
};

class CleanWhisperText : public testing::TestWithParam<Cleaning> {};

TEST_P(CleanWhisperText, GivesTheWordsAsSpoken) {
    EXPECT_EQ(cleanWhisperText(GetParam().output), GetParam().text);
}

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
    EXPECT_EQ(parseSegments(segments),
              (QList<TranscriptSegment>{{" one", 0.25, -0.5}, {"7", std::nullopt, std::nullopt}, {}}));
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

INSTANTIATE_TEST_SUITE_P(Lines, WatchdogFirstLine,
                         testing::Values(ProcessIdLine{"4242", 4242}, ProcessIdLine{" 17 \r", 17},
                                         ProcessIdLine{"0", std::nullopt}, ProcessIdLine{"-1", std::nullopt},
                                         ProcessIdLine{"-4242", std::nullopt},
                                         ProcessIdLine{"+5", std::nullopt},
                                         ProcessIdLine{"12x", std::nullopt}, ProcessIdLine{"", std::nullopt},
                                         ProcessIdLine{"99999999999999999999", std::nullopt}));

TEST(Watchdog, StartsTheServerThroughTheShellWithOurProcessId) {
    EXPECT_EQ(watchdogScript().size(), 231);
    EXPECT_EQ(watchdogScript().count(u'\n'), 7);
    EXPECT_EQ(watchdogCommand(77, "/opt/whisper-server", {"-m", "model.bin"}),
              (Command{"/bin/sh",
                       {"-c", watchdogScript(), "brisko-whisper", "77", "/opt/whisper-server", "-m",
                        "model.bin"}}));
}

TEST(SilentWav, IsAHeaderAndZeroSamples) {
    const QByteArray wav = silentWav(8000);
    ASSERT_EQ(wav.size(), 44 + 16000);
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

} // namespace
} // namespace tovrin::test
