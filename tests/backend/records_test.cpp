/*
 * Checks the records exchanged with the server without any network: usage, the refine kit, account
 * state and the settings blob. Each is parsed from JSON, compared with a value built by hand and,
 * where it can be written, turned back into JSON. The cases mark the line between input that is
 * skipped, input that voids the whole record and input that throws a TypeError.
 */
#include "app/backend/account.h"
#include "app/backend/refine_kit.h"
#include "app/backend/sync_blob.h"
#include "app/backend/usage.h"
#include "tests/support/support.h"

#include <limits>

namespace tovrin::test {
namespace {

// Fractions are cut off, so 79.9 counts as 79 and leaves 21. The warning starts at 0.8 and needs a
// positive limit: with a limit of 0 the fraction is 1 but no warning is due. Values beyond 64 bits
// are clamped, and the difference must not overflow either, so used -1e300 of 1e300 leaves the
// largest integer.
TEST(Usage, ArithmeticHoldsAtEveryEdge) {
    constexpr auto most = std::numeric_limits<std::int64_t>::max();
    const struct {
        const char* json;
        std::int64_t remaining;
        double fraction;
        bool nearLimit;
    } cases[] = {
        {R"({"used": 79.9, "limit": 100})", 21, 0.79, false},
        {R"({"used": 80, "limit": 100})", 20, 0.8, true},
        {R"({"used": 105, "limit": 100})", 0, 1, true},
        {R"({"used": -5, "limit": 100})", 100, 0, false},
        {R"({"used": 7, "limit": 0})", 0, 1, false},
        {R"({"used": -1e300, "limit": 1e300})", most, 0, false},
        {R"({"used": 18446744073709551615, "limit": -1e300})", 0, 1, false},
        {R"([1, 2])", 0, 1, false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.json);
        const auto allowance = Allowance::fromJson(parseJson(each.json), "used", "limit");
        EXPECT_EQ(allowance.remaining(), each.remaining);
        EXPECT_DOUBLE_EQ(quotaFraction(allowance), each.fraction);
        EXPECT_EQ(quotaNearLimit(allowance), each.nearLimit);
    }
}

TEST(Usage, IsWrittenBackAsItWasRead) {
    const Json report = parseJson(R"({
        "dictation": {"usedSec": 1, "limitSec": 2, "resetAt": "2026-03-11T00:00:00.000Z"},
        "refine": {"used": 3, "limit": 4, "resetAt": null, "period": "day"},
        "call": {"usedSec": 5, "limitSec": 6, "resetAt": null, "sessionsLeft": 7},
        "sharedAi": {"usedSec": 8, "limitSec": 9, "resetAt": null}})");
    EXPECT_EQ(UsageStatus::fromJson(report).toJson(), report);
    // An unreadable reset time and a null section count as absent, while a count given as text
    // throws.
    EXPECT_EQ(UsageStatus::fromJson(parseJson(R"({"call": {"resetAt": "soon"}, "sharedAi": null})")),
              UsageStatus());
    EXPECT_THROW(UsageStatus::fromJson(parseJson(R"({"refine": {"used": "3"}})")), TypeError);
}

// A glossary entry needs a canonical form and at least one heard form, and an example needs
// exactly three texts. Everything else is passed over, which leaves one of each.
TEST(Kit, SkipsWhatIsIncomplete) {
    const auto kit = parseRefineKit(parseJson(R"({"version": "3",
        "glossary": [7, {"heard": ["a"]}, {"canonical": "B", "heard": []}, {"canonical": "C", "heard": ["c"], "when": "w"}],
        "examples": [["a", "b"], ["a", "b", "c", "d"], ["a", 1, "c"], ["s", "w", "n"], "x"]})"));
    ASSERT_EQ(kit, (RefineKit{{{"C", {"c"}, "w"}}, {{"s", "w", "n"}}, "3"}));
    EXPECT_EQ(parseRefineKit(kit->toJson()), kit);
    EXPECT_EQ(parseRefineKit(builtInRefineKit().toJson()), builtInRefineKit());
}

TEST(Kit, IsRejectedAsAWhole) {
    // A kit without a version is refused, and so is one whose glossary yields no entry, be it an
    // object instead of a list or an entry without heard forms.
    for (const char* json : {R"({"glossary": [{"canonical": "C", "heard": ["c"]}]})",
                             R"({"version": "3", "glossary": {"x": {"canonical": "C", "heard": ["c"]}}})",
                             R"({"version": "3", "glossary": [{"canonical": "C"}]})"})
        EXPECT_EQ(parseRefineKit(parseJson(json)), std::nullopt) << json;
    // A version that is a number, or a number among the heard forms, throws instead of being
    // skipped.
    for (const char* json :
         {R"({"version": 3})", R"({"version": "3", "glossary": [{"canonical": "C", "heard": ["c", 1]}]})"})
        EXPECT_THROW(parseRefineKit(parseJson(json)), TypeError) << json;
}

TEST(AccountRecords, TakeOnlyObjectsFromLists) {
    const auto read = [](const char* json) { return AccountState::fromJson(parseJson(json)); };
    EXPECT_EQ(read(R"({"account": "a1", "devices": {"x": {"id": "d"}}})"), AccountState());
    // The number and the null in the lists are skipped. A missing id becomes empty, and current
    // holds for a real true, so 1 reads as false.
    EXPECT_EQ(
        read(
            R"({"account": {"identities": [1, {"provider": "apple"}]}, "devices": [null, {"id": "d", "current": 1}]})"),
        (AccountState{Account{"", {{"apple"}}}, {{"d", "", false}}}));
    EXPECT_THROW(read(R"({"account": {"id": 5}})"), TypeError);
}

// Sets all seven settings that the blob carries, so that one lost on the way shows up in a
// comparison.
Settings customSettings() {
    return Settings().copyWith([](Settings& s) {
        s.dictionary = {{"Tovrin"}, {{"b", "B"}, {"a", "A"}}, {{"토브린", "Tovrin"}}};
        s.autoTerms = QStringList{"Tovrin"};
        s.toneRules.overrides.set("org.mail", "email");
        s.language = "en";
        s.engine.refine = RefineEngineId::noop;
        s.whisperMode = true;
        s.translateTo = "ja";
    });
}

TEST(SyncBlob, CarriesTheSyncedSettingsAndNoOthers) {
    const Settings other = customSettings().copyWith([](Settings& s) {
        s.aiConsent = "granted";
        s.holdKeyCode = 54;
        s.engine.refineBaseUrl = "https://elsewhere.example";
    });
    const Json blob = settingsSyncBlob(other);
    // The consent, the key code and the base URL were changed too, but must not come through.
    EXPECT_EQ(importSettingsBlob(Settings(), blob), customSettings());
    // Default values travel as well: importing them resets the custom settings, including the
    // translation language.
    EXPECT_EQ(importSettingsBlob(customSettings(), settingsSyncBlob(Settings())), Settings());

    QStringList keys;
    for (const auto& item : blob.items())
        keys.append(QString::fromStdString(item.key()));
    EXPECT_EQ(keys.join(u' '),
              "version dictionary autoTerms toneRules language refine whisperMode translateTo");
}

// A blob whose version is not the number 1 is ignored as a whole. With the right version each
// field is judged by itself, and a list with one wrong element is dropped entirely.
TEST(SyncBlob, WhatIsMissingOrMistypedStaysLocal) {
    const auto imported = [](const char* json) {
        return importSettingsBlob(customSettings(), parseJson(json));
    };
    for (const char* json :
         {R"({"version": 1})", R"({"version": 2, "language": "fr"})", R"({"version": "1", "language": "fr"})",
          R"({"version": 1, "dictionary": [], "autoTerms": ["a", 1], "toneRules": null,
                                 "language": 5, "refine": "yes", "whisperMode": 0, "translateTo": false})"})
        EXPECT_EQ(imported(json), customSettings()) << json;
    // For translateTo, null is a value and clears the setting, whereas a missing or mistyped field
    // keeps the local one.
    EXPECT_EQ(imported(R"({"version": 1, "language": 5, "translateTo": null})"),
              customSettings().copyWith([](Settings& s) { s.translateTo.reset(); }));
}

TEST(SyncBlob, MayArriveAsText) {
    const auto blobOf = [](const Json& value) {
        return SettingsSyncRecord::fromJson({{"blob", value}}).blob;
    };
    EXPECT_EQ(blobOf(R"({"version": 1})").value(), parseJson(R"({"version": 1})"));
    // Text must parse to an object; a list, broken JSON, a number and null all give no blob
    // instead of an error.
    for (const Json& value : {Json("[1]"), Json("{"), Json(5), Json()})
        EXPECT_FALSE(blobOf(value).has_value());
}

} // namespace
} // namespace tovrin::test
