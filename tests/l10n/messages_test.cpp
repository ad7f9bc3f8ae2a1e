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
    for (const QString heard : {"%1 %2", "{written}", "<b>&amp;</b>", "\x02", "", "👩‍💻"})
        EXPECT_EQ(AppLocalizationsEn().willNowWrittenAs(heard, "{heard}"),
                  "“" + heard + "” will now be written as “{heard}”");
}

TEST(Messages, IntegersArePlainDecimalInEveryLanguage) {
    for (const LanguageOption option : languageOptions)
        EXPECT_TRUE(lookupAppLocalizations(option.language).polishesLeftToday(-1234567).contains("-1234567"));
}

TEST(Messages, OnlyACountOfOneTakesTheOneForm) {
    const std::tuple<AppLanguage, int, const char*> cases[] = {
        {en, 1, "1 success"},  {en, 0, "0 successes"}, {en, 21, "21 successes"}, {en, -1, "-1 successes"},
        {fr, 1, "1 réussite"}, {fr, 0, "0 réussites"}, {ko, 1, "성공 1번"},      {ko, 3, "성공 3번"},
    };
    for (const auto& [language, count, expected] : cases)
        EXPECT_EQ(lookupAppLocalizations(language).successCount(count), expected);
}

TEST(Messages, TheConfiguredAddressIsNamedWithoutItsScheme) {
    const ScopedEnvironment url("TOVRIN_AGENTS_MD_URL", "https://docs.example/a/agents.md");
    EXPECT_TRUE(AppLocalizationsEn().useLocalAgentsMdFirst().contains(" at docs.example/a/agents.md only "));
}

TEST(Messages, EmptyTextsAndVariationSelectorsSurvive) {
    EXPECT_EQ(AppLocalizationsEn().hanjaKeyLabel(), "");
    EXPECT_EQ(AppLocalizationsKo().hanjaKeyLabel(), "한자");
    for (const LanguageOption option : languageOptions)
        EXPECT_TRUE(
            lookupAppLocalizations(option.language).allowMicrophoneMenu().startsWith(u"\u26A0\uFE0E "));
}

} // namespace
} // namespace tovrin::test
