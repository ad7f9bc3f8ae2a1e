/*
 * Checks the translated messages: where each language puts its arguments, that an argument enters
 * the text exactly as given, and how counts choose between forms. Some tests compare with fixed
 * sentences, while others walk languageOptions through lookupAppLocalizations, so a language added
 * to that list is checked too. Such walks don't know the wording, so they search the result for
 * the arguments or compare two results of the same message.
 */
#include "app/l10n/localizations.h"
#include "tests/support/support.h"

#include <tuple>
#include <utility>

namespace tovrin::test {
namespace {

using enum AppLanguage;

TEST(Messages, EachLanguagePlacesTheArgumentsItsOwnWay) {
    const std::pair<QString, const char*> cases[] = {
        {AppLocalizationsEn().stepOfTotal(2, 5), "Step 2 of 5"},
        {AppLocalizationsKo().stepOfTotal(2, 5), "5단계 중 2단계"},
        {AppLocalizationsDe().deleteItem("x"), "x löschen"},
        {AppLocalizationsZh().onTarget("x"), "在x上"},
        {AppLocalizationsJa().downloading(7, "a", "b"), "ダウンロード中 · 7%（a / b）"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(text, expected);
}

TEST(Messages, ArgumentsGoInUnchanged) {
    // Each value resembles something a formatter might act on, or is empty or joined from several
    // code points. The second argument is spelled {heard}, so filling named placeholders one after
    // another could replace it with the first.
    for (const QString heard : {"%1 %2", "{written}", "<b>&amp;</b>", "\x02", "", "👩‍💻"})
        EXPECT_EQ(AppLocalizationsEn().willNowWrittenAs(heard, "{heard}"),
                  "“" + heard + "” will now be written as “{heard}”");
}

// What an argument holds can't change the text around it, in any language.
TEST(Messages, AnArgumentIsInsertedLiterallyInEveryLanguage) {
    const QString mark = "\u2603";
    const QString other = "\u2604";
    for (const auto [language] : languageOptions) {
        const AppLocalizations& t = lookupAppLocalizations(language);
        for (const QString argument :
             {"%1", "{term}", "{x}", "<a href=\"x\">&lt;</a>", "\x01\x02", "$1 \\1"}) {
            // The expected text is the same message built with the mark, which is then swapped for
            // the argument. QString::replace gives $1 and \1 no meaning here, so both sides agree
            // only if the message left the argument untouched.
            EXPECT_EQ(t.removedFromDictionary(argument),
                      t.removedFromDictionary(mark).replace(mark, argument));
            EXPECT_EQ(t.fileFound(argument, other), t.fileFound(mark, other).replace(mark, argument));
            EXPECT_EQ(t.willNowWrittenAs(other, argument),
                      t.willNowWrittenAs(other, mark).replace(mark, argument));
            EXPECT_EQ(t.quitApp(argument), t.quitApp(mark).replace(mark, argument));
        }
    }
}

// The order that each language gives its arguments.
TEST(Messages, ArgumentsKeepTheirLanguagesOrder) {
    for (const auto [language] : languageOptions) {
        const AppLocalizations& t = lookupAppLocalizations(language);
        // Compares first occurrences, so an argument must not turn up earlier in the wording. Both
        // must be present, since indexOf gives -1 for a missing text, which would count as coming
        // first.
        const auto before = [](const QString& text, const QString& first, const QString& second) {
            return text.contains(first) && text.contains(second) &&
                   text.indexOf(first) < text.indexOf(second);
        };
        const char* name = qPrintable(nameOf(language));
        EXPECT_TRUE(before(t.willNowWrittenAs("heard", "written"), "heard", "written")) << name;
        EXPECT_TRUE(before(t.fileFound("model.bin", "1.6 GB"), "model.bin", "1.6 GB")) << name;
        EXPECT_TRUE(before(t.downloading(42, "300 MB", "1.6 GB"), "42", "300 MB")) << name;
        EXPECT_TRUE(before(t.resume("300 MB", "1.6 GB"), "300 MB", "1.6 GB")) << name;
        EXPECT_TRUE(before(t.countOfLimit(3, 20), "3", "20")) << name;
        EXPECT_TRUE(before(t.minutesOfLimit(3, 20), "3", "20")) << name;
        // Korean alone puts the total first: in 5단계 중 2단계 the 5 stands before the 2, so before
        // gives false.
        EXPECT_EQ(before(t.stepOfTotal(2, 5), "2", "5"), language != ko) << name;
    }
}

TEST(Messages, IntegersArePlainDecimalInEveryLanguage) {
    for (const LanguageOption option : languageOptions) {
        const AppLocalizations& t = lookupAppLocalizations(option.language);
        // Four digits are enough for a grouping separator: neither 1,234 nor 1.234 contains 1234.
        // The negative number also pins the plain hyphen as sign.
        EXPECT_TRUE(t.polishesLeftToday(1234).contains("1234"));
        EXPECT_TRUE(t.polishesLeftToday(-1234567).contains("-1234567"));
        EXPECT_TRUE(t.dayCount(1000000).contains("1000000"));
        EXPECT_TRUE(t.defaultRuleCount(12345).contains("12345"));
        EXPECT_TRUE(t.downloadingOfflineDictation(100).contains("100"));
    }
}

TEST(Messages, OnlyACountOfOneTakesTheOneForm) {
    // 21 ends in one and -1 has the magnitude one, yet both take the plural. So does 0 in French,
    // where usage often treats zero as singular. The Korean and Chinese wording is the same for
    // every count here.
    const std::tuple<AppLanguage, int, const char*> successes[] = {
        {en, 1, "1 success"},  {en, 0, "0 successes"}, {en, 21, "21 successes"}, {en, -1, "-1 successes"},
        {fr, 1, "1 réussite"}, {fr, 0, "0 réussites"}, {ko, 1, "성공 1번"},      {ko, 3, "성공 3번"},
        {zh, 1, "成功 1 次"},  {zh, 0, "成功 0 次"},
    };
    for (const auto& [language, count, expected] : successes)
        EXPECT_EQ(lookupAppLocalizations(language).successCount(count), expected);
    const std::tuple<AppLanguage, int, const char*> rules[] = {
        {en, 1, "1 default rule"},          {en, 17, "17 default rules"},       {de, 1, "1 Standardregel"},
        {de, 0, "0 Standardregeln"},        {ko, 1, "기본 규칙 1개"},           {ko, 17, "기본 규칙 17개"},
        {ja, 1, "デフォルトのルール 1 件"}, {ja, 2, "デフォルトのルール 2 件"},
    };
    for (const auto& [language, count, expected] : rules)
        EXPECT_EQ(lookupAppLocalizations(language).defaultRuleCount(count), expected);
}

// The other-form of every language holds the count; only 1 may take a form without it.
TEST(Messages, EveryOtherCountIsWrittenOut) {
    for (const auto [language] : languageOptions) {
        const AppLocalizations& t = lookupAppLocalizations(language);
        for (const int count : {0, 2, 11, 101, -1}) {
            EXPECT_TRUE(t.successCount(count).contains(QString::number(count))) << count;
            EXPECT_TRUE(t.defaultRuleCount(count).contains(QString::number(count))) << count;
        }
        EXPECT_TRUE(t.successCount(1).contains("1"));
        EXPECT_TRUE(t.defaultRuleCount(1).contains("1"));
    }
}

TEST(Messages, TheConfiguredAddressIsNamedWithoutItsScheme) {
    const ScopedEnvironment url("TOVRIN_AGENTS_MD_URL", "https://docs.example/a/agents.md");
    // The words and spaces around the address are part of the match, so a scheme left in front of
    // it would break it.
    EXPECT_TRUE(AppLocalizationsEn().useLocalAgentsMdFirst().contains(" at docs.example/a/agents.md only "));
}

TEST(Messages, EmptyTextsAndVariationSelectorsSurvive) {
    EXPECT_EQ(AppLocalizationsEn().hanjaKeyLabel(), "");
    EXPECT_EQ(AppLocalizationsKo().hanjaKeyLabel(), "한자");
    for (const LanguageOption option : languageOptions) {
        const AppLocalizations& t = lookupAppLocalizations(option.language);
        // U+FE0E asks for the text form of the warning sign instead of the emoji. The selector is
        // invisible, but startsWith compares code units and notices its loss.
        for (const QString& warning : {t.allowMicrophoneMenu(), t.turnOnAccessibilityMenu(),
                                       t.secureInputBlocked(), t.secureInputBlockedWithDetail("x")})
            EXPECT_TRUE(warning.startsWith(u"\u26A0\uFE0E ")) << qPrintable(warning);
    }
}

} // namespace
} // namespace tovrin::test
