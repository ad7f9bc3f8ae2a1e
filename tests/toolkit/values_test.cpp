/*
 * Checks the conversions between text and values: JSON, Unicode text and ISO times. Most tests are
 * tables of input and expected output that centre on the limits, where a value is clamped,
 * replaced or refused. The number or text that fails is printed with the failure.
 */
#include "tests/support/support.h"
#include "toolkit/iso_time.h"
#include "toolkit/text.h"

#include <cfloat>

namespace tovrin::test {
namespace {

// Refused are bytes that are not valid UTF-8, an encoded surrogate, anything after the closing
// brace, an unclosed object, an exponent without digits, a cut escape and empty input. The size 4
// is given because the literal contains a null byte, at which it would otherwise end.
TEST(Json, RefusesWhatIsNoJson) {
    for (const QByteArray& bytes :
         {QByteArray("\"\xff\""), QByteArray("\"\xed\xa0\x80\""), QByteArray("{}\0x", 4), QByteArray("{"),
          QByteArray("[1e]"), QByteArray(R"("\ud8")"), QByteArray()})
        EXPECT_FALSE(tryParseJson(bytes)) << bytes.toStdString();
}

TEST(Json, ReadsWhatTheGrammarAllowsButNoValueHolds) {
    // A lone surrogate becomes U+FFFD, a proper pair one character, and an escaped backslash stays
    // text. Numbers too large for a double become the largest one, and those too small become zero
    // with their sign. The size depends on digits and exponent together: 0.01e311 and 1000e306 are
    // both 1e309, which is past the limit of about 1.8e308.
    const std::pair<QByteArray, Json> cases[] = {
        {R"(["a\ud800b", "\udc00", "\ud83d\ude00", "\\ud800", "\ud800\u0041"])",
         {"a\uFFFDb", "\uFFFD", "😀", "\\ud800", "\uFFFDA"}},
        {"[1e999, -1E+999, 1e-999, 0.01e311, 1000e306]", {DBL_MAX, -DBL_MAX, 0.0, DBL_MAX, DBL_MAX}},
        // Exponents at and past the ends of 64 bits.
        {"[10e9223372036854775807, -10E+9223372036854775807, 1e9223372036854775808, 1e99999999999999999999]",
         {DBL_MAX, -DBL_MAX, DBL_MAX, DBL_MAX}},
        {"[0.00001e-9223372036854775807, 10e-9223372036854775808, -1e-99999999999999999999, 0e9223372036854775807]",
         {0.0, 0.0, -0.0, 0.0}},
        {"[" + QByteArray(400, '9') + ", \"1e999\"]", {DBL_MAX, "1e999"}},
    };
    for (const auto& [bytes, expected] : cases)
        EXPECT_EQ(tryParseJson(bytes), expected) << bytes.toStdString();
}

TEST(Json, CutsWhatNestsTooDeeplyAndKeepsTheRest) {
    const QByteArray deep = QByteArray(100'000, '[') + QByteArray(100'000, ']');
    // The brackets inside the text must not count as nesting.
    const auto parsed = tryParseJson(R"({"deep": )" + deep + R"(, "kept": 1, "text": "[[[[[[[["})");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(member(*parsed, "kept"), 1);
    EXPECT_EQ(member(*parsed, "text"), "[[[[[[[[");
    const Json* level = &member(*parsed, "deep");
    // Starts at 1 for the outer object and adds one for each list that holds something. The 199th
    // list holds null in place of what was cut, which ends the loop at 200.
    int depth = 1;
    for (; level->is_array() && !level->empty(); level = &level->front())
        ++depth;
    EXPECT_EQ(depth, 200) << "the outermost object and 199 lists";
    EXPECT_TRUE(level->is_null());
    // Nesting below the limit comes back whole, with all 150 lists.
    EXPECT_EQ(encodeJson(*tryParseJson(QByteArray(150, '[') + QByteArray(150, ']'))).count('['), 150);
}

TEST(Json, ReadsNumbersOfAnySize) {
    // Truncating drops the fraction towards zero and clamps to 64 signed bits. The fifth value is
    // 2^64 - 1, so it clamps to INT64_MAX, while asInteger gives nothing for it. A text is an
    // error for the typed reader, but a missing member is simply no value.
    const Json values = parseJson("[750.9, -750.9, 1e300, -1e300, 18446744073709551615, \"7\"]");
    EXPECT_EQ(asTruncated(values[0]), 750);
    EXPECT_EQ(asTruncated(values[1]), -750);
    EXPECT_EQ(asTruncated(values[2]), INT64_MAX);
    EXPECT_EQ(asTruncated(values[3]), INT64_MIN);
    EXPECT_EQ(asTruncated(values[4]), INT64_MAX);
    EXPECT_EQ(asInteger(values[4]), std::nullopt);
    EXPECT_THROW(typedTruncated(values[5]), TypeError);
    EXPECT_EQ(typedTruncated(member(values, "missing")), std::nullopt);
}

TEST(Json, WritesTextsWithLoneSurrogatesAsValidJson) {
    // A lone surrogate has no UTF-8 form, yet the written text must still parse and leave the list
    // beside it intact.
    const Json value = {{"text", QString("a") + QChar(0xD800)}, {"list", QStringList{"가"}}};
    EXPECT_EQ(asTextList(member(parseJson(encodeJson(value)), "list")), QStringList{"가"});
}

TEST(Text, CutsNeverSplitACodePoint) {
    // Four code points but six UTF-16 units, as each emoji takes two; counting units would cut one
    // in half.
    const QString text = "a😀가😀";
    EXPECT_EQ(codePointCount(text), 4);
    EXPECT_EQ(firstCodePoints(text, 2), "a😀");
    EXPECT_EQ(lastCodePoints(text, 3), "😀가😀");
    EXPECT_EQ(lastCodePoints(text, 9), text);
    EXPECT_EQ(ellipsized(text, 4), text);
    // The ellipsis comes on top of the three code points that are kept.
    EXPECT_EQ(ellipsized(text, 3), "a😀가…");
}

TEST(IsoTime, ReadsZonesAndKeepsMicroseconds) {
    // Digits past the microsecond are dropped, not rounded: .1230079 gives .123007. An offset is
    // subtracted to reach UTC, so 08:15 at -01:30 is 09:45. A whole second is written with three
    // decimals, other fractions here with six.
    const std::pair<const char*, const char*> cases[] = {
        {"2026-01-31T08:15:30.123456Z", "2026-01-31T08:15:30.123456Z"},
        {"2026-01-31T08:15:30.1230079Z", "2026-01-31T08:15:30.123007Z"},
        {"2026-01-31 08:15:30+09:00", "2026-01-30T23:15:30.000Z"},
        {"20260131T0815-0130", "2026-01-31T09:45:00.000Z"},
        {"1969-12-31T23:59:59.999999Z", "1969-12-31T23:59:59.999999Z"},
        // Past the years of four digits in UTC: the nearest time within them.
        {"9999-12-31T23:59:59.999999Z", "9999-12-31T23:59:59.999999Z"},
        {"9999-12-31T23:59:59-23:59", "9999-12-31T23:59:59.999999Z"},
        {"0001-01-01T00:00:00Z", "0001-01-01T00:00:00.000Z"},
        {"0001-01-01T00:59:59.999999+01:00", "0001-01-01T00:00:00.000Z"},
    };
    for (const auto& [text, written] : cases)
        EXPECT_EQ(formatIsoTime(parseIsoTime(text).value()), written) << text;
    EXPECT_EQ(formatIsoTime(TimePoint::max()), "9999-12-31T23:59:59.999999Z");
    EXPECT_EQ(formatIsoTime(TimePoint::min()), "0001-01-01T00:00:00.000Z");
    // Also refused: a day that its month does not have, hour 25 and a trailing line break.
    for (const char* text : {"", "yesterday", "2026-02-30", "2026-01-31T25:00Z", "2026-01-31\n"})
        EXPECT_FALSE(parseIsoTime(text)) << text;
}

} // namespace
} // namespace tovrin::test
