/*
 * Checks how a language tag or a setting leads to one of the app's languages, and how that
 * language becomes current. `systemLanguage` falls back until it finds a supported language,
 * whereas `lookupAppLocalizations` throws for an unsupported one. `applyLanguageSetting` changes
 * the texts for the whole process, so tests that read the current texts apply a language first.
 */
#include "app/l10n/localizations.h"
#include "tests/support/support.h"
#include "toolkit/errors.h"

#include <QCoreApplication>
#include <QObject>

#include <cstdlib>

#include <utility>

namespace tovrin::test {
namespace {

using testing::StartsWith;
using testing::ThrowsMessage;

Settings settingsIn(const QString& appLanguage) {
    Settings settings;
    settings.appLanguage = appLanguage;
    return settings;
}

TEST(SystemLanguage, TakesTheLanguageThenTheCountryThenEnglish) {
    // The country decides only when the language is not supported: "nl_BE" gives French through
    // BE, while "nl_NL" finds neither and ends at English. Case, separator, script and encoding
    // make no difference, as "ca_es" and "nl_BE.UTF-8" show.
    const std::pair<const char*, const char*> cases[] = {
        {"en_KR", "en"},       {"ko-US", "ko"},      {"ja", "ja"},          {"pt_PT", "pt"},
        {"zh_Hans_CN", "zh"},  {"fr_CA", "fr"},      {"es_US", "es"},       {"de-CH", "de"},
        {"es-419", "es"},      {"zh_Hant_TW", "zh"}, {"yue-Hant-HK", "zh"}, {"nl_BE", "fr"},
        {"nl_BE.UTF-8", "fr"}, {"ca_es", "es"},      {"gn_UY", "es"},       {"gsw_CH", "de"},
        {"hsb_DD", "de"},      {"br_FX", "fr"},      {"umb_AO", "pt"},      {"nl_NL", "en"},
        {"ca", "en"},          {"kok_IN", "en"},     {"sr-Arab", "en"},     {"und", "en"},
        {"C", "en"},           {"", "en"},           {"iw_IL", "en"},       {"he", "en"},
    };
    for (const auto& [tag, code] : cases)
        EXPECT_EQ(nameOf(systemLanguage(Locale::parse(tag))), code) << tag;
}

TEST(SystemLanguage, WithdrawnCodesAreReplacedAsTheyAreRead) {
    // Countries are replaced as well as languages: DD becomes DE, and FX becomes FR. Script and
    // encoding are dropped, so "zh-Hant-TW.UTF-8" keeps only "zh" and "TW".
    const std::pair<const char*, Locale> cases[] = {
        {"iw_IL", {"he", "IL"}},   {"in", {"id", ""}},      {"mo-MD", {"ro", "MD"}},
        {"hsb_DD", {"hsb", "DE"}}, {"br-FX", {"br", "FR"}}, {"zh-Hant-TW.UTF-8", {"zh", "TW"}},
    };
    for (const auto& [tag, locale] : cases)
        EXPECT_EQ(Locale::parse(tag), locale) << tag;
}

TEST(CurrentLocalizations, AreKoreanUntilALanguageIsApplied) {
    // In a process of its own, so that no other test has applied a language yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child reports through its exit code, 0 when both texts are Korean. `_Exit` ends it at
    // once, without running destructors of static objects.
    EXPECT_EXIT(
        std::_Exit(currentLocalizations().localeName() == "ko" && localizedAppName() == "토브린" ? 0 : 1),
        testing::ExitedWithCode(0), "");
}

TEST(LanguageSetting, NamesALanguageOrFollowsThePlatform) {
    // Space and case around a code are forgiven, so " DE\n" is "de". Anything that is not a bare
    // code, even "de-DE", falls back to the platform's language, here French.
    const std::pair<const char*, const char*> cases[] = {
        {"ko", "ko"}, {" DE\n", "de"}, {"system", "fr"}, {"Deutsch", "fr"}, {"de-DE", "fr"}, {"", "fr"},
    };
    for (const auto& [setting, code] : cases)
        EXPECT_EQ(nameOf(resolveLanguageSetting(setting, AppLanguage::fr).language), code) << setting;
}

TEST(LanguageSetting, ReplacesTheCurrentTextsButNotThoseAlreadyHeld) {
    EXPECT_EQ(applyLanguageSetting(settingsIn("ko")), LanguageOption{AppLanguage::ko});
    // A reference, not a copy: it must stay valid and Korean after another language is applied, so
    // applying may not overwrite or destroy the texts in use.
    const AppLocalizations& held = currentLocalizations();
    EXPECT_EQ(localizedAppName(), "토브린");

    applyLanguageSetting(settingsIn("de"));
    EXPECT_EQ(currentLocalizations().localeName(), "de");
    EXPECT_EQ(localizedAppName(), "Tovrin");
    EXPECT_EQ(held.localeName(), "ko");

    // Without settings the platform's language applies, as it does for "system".
    EXPECT_EQ(applyLanguageSetting(std::nullopt).language, platformLanguage());
    EXPECT_EQ(currentLocalizations().languageOption().language, platformLanguage());
}

TEST(LanguageSetting, TheToolkitsOwnTextsFollow) {
    const auto copyLabelIn = [](AppLanguage language) {
        applyLanguageSetting(settingsIn(nameOf(language)));
        return QCoreApplication::translate("QLineEdit", "&Copy");
    };
    // `translate` returns its source text when it finds no translation, so only English may give
    // "&Copy" back.
    for (const auto [language] : languageOptions)
        EXPECT_EQ(copyLabelIn(language) == "&Copy", language == AppLanguage::en)
            << qPrintable(nameOf(language));
    // The loop would accept a label in any wrong language; this pins one exact translation.
    EXPECT_EQ(copyLabelIn(AppLanguage::de), "&Kopieren");
}

TEST(LanguageSetting, ChoosingALanguageSetsTheDictationLanguageToo) {
    const Settings japanese = withChosenLanguage(settingsIn("de"), "ja");
    EXPECT_EQ(japanese.appLanguage, "ja");
    EXPECT_EQ(japanese.language, "ja");

    // The app language keeps the word "system", but the dictation language gets the platform's
    // actual code.
    const Settings system = withChosenLanguage(japanese, "system");
    EXPECT_EQ(system.appLanguage, "system");
    EXPECT_EQ(system.language, nameOf(platformLanguage()));
}

TEST(Lookup, GoesByTheLanguageAloneAndRefusesOthers) {
    for (const LanguageOption option : languageOptions)
        EXPECT_EQ(lookupAppLocalizations(option.language).languageOption(), option);
    EXPECT_EQ(lookupAppLocalizations(Locale::parse("pt_BR")).localeName(), "pt");
    EXPECT_EQ(lookupAppLocalizations(Locale::parse("zh-Hant-HK")).localeName(), "zh");
    // The message names "he" although "iw" was asked for, because parsing has already replaced the
    // code. A country, when there is one, is named too, as in "nl_BE" below.
    EXPECT_THAT([] { lookupAppLocalizations(Locale::parse("iw")); },
                ThrowsMessage<Error>(
                    StartsWith("AppLocalizations.delegate failed to load unsupported locale \"he\".")));
    EXPECT_THAT([] { lookupAppLocalizations(Locale::parse("nl_BE")); },
                ThrowsMessage<Error>(
                    StartsWith("AppLocalizations.delegate failed to load unsupported locale \"nl_BE\".")));
}

TEST(Lookup, SupportsTheEightLanguagesWhateverTheCountry) {
    for (const LanguageOption option : languageOptions) {
        const Locale locale = localeOfLanguageOption(option);
        // The locale of an option has no country, yet the same language with any country, such as
        // "ko_US", is supported as well.
        EXPECT_EQ(locale, (Locale{nameOf(option.language), ""}));
        EXPECT_TRUE(isSupported(locale));
        EXPECT_TRUE(isSupported(Locale::parse(nameOf(option.language) + "_US")));
    }
    // Only "zh-Hans" is expected to be supported: its script is ignored and "zh" remains.
    for (const char* tag : {"nl", "iw", "und", "", "zh-Hans"})
        EXPECT_EQ(isSupported(Locale::parse(tag)), QString(tag) == "zh-Hans") << tag;
}

TEST(LocalizationScope, TheNearestOneWinsAndOutsideAnyTheCurrentTextsServe) {
    applyLanguageSetting(settingsIn("es"));
    QObject root;
    QObject page(&root);
    QObject label(&page);
    // Without a scope, `findLocalizations` gives null, while `localizationsOf` falls back to the
    // current texts, even for a null object.
    EXPECT_EQ(findLocalizations(&label), nullptr);
    EXPECT_EQ(localizationsOf(&label).localeName(), "es");
    EXPECT_EQ(localizationsOf(nullptr).localeName(), "es");

    setLocalizationScope(root, {AppLanguage::fr});
    EXPECT_EQ(localizationsOf(&label).localeName(), "fr");
    // The label's parent is nearer than the root, so its Korean hides the French for the label,
    // while the root keeps French.
    setLocalizationScope(page, {AppLanguage::ko});
    EXPECT_EQ(localizationsOf(&label).localeName(), "ko");
    EXPECT_EQ(localizationsOf(&root).localeName(), "fr");
}

} // namespace
} // namespace tovrin::test
