/*
 * Checks which hold keys are offered, how a stored key code is turned into one of them, and what
 * they are called in each interface language. The names depend on a language that
 * applyLanguageSetting sets for the whole process, so the tests that change it share a fixture
 * that puts Korean back. The lookup tests compare codes and ids alone and need no language.
 */
#include "app/dictation/hotkey_choices.h"
#include "app/l10n/localizations.h"
#include "tests/support/support.h"

namespace tovrin::test {
namespace {

class HotkeyNames : public testing::Test {
protected:
    // Goes through the settings, as the program does, instead of choosing the localizations
    // directly.
    static void speak(AppLanguage language) {
        Settings settings;
        settings.appLanguage = nameOf(language);
        applyLanguageSetting(settings);
    }
    // The language outlives the test, so without this later tests in the same process would run in
    // whichever one was set last.
    void TearDown() override { speak(AppLanguage::ko); }
};

// The order matters as well, since it is compared as one string. Unknown codes give 61, ROption.
// The largest one would become 58 if cut to 32 bits and wrongly select LOption, so the lookup must
// compare all 64.
TEST(HotkeyChoices, OfferTheSixKeysAndFallBackToRightOption) {
    QStringList offered;
    for (const HotkeyChoice& choice : hotkeyChoices())
        offered.append(QString::number(choice.keyCode) + " " + choice.id);
    EXPECT_EQ(offered.join(", "), "61 ROption, 58 LOption, 62 RControl, 54 RCommand, 60 RShiftMac, 63 Fn");

    for (const HotkeyChoice& choice : hotkeyChoices())
        EXPECT_EQ(hotkeyChoiceFor(choice.keyCode), choice);
    // The last is 58 beyond the range of an int, as a hand-edited settings file may hold.
    for (const std::int64_t unknown : {57LL, 0LL, -1LL, 64LL, 1000LL, (1LL << 32) + 58})
        EXPECT_EQ(hotkeyChoiceFor(unknown), (HotkeyChoice{61, "ROption"})) << unknown;
}

TEST_F(HotkeyNames, AreTheInterfaceLanguagesAndFnIsFnInAllOfThem) {
    speak(AppLanguage::en);
    QStringList labels, keyNames;
    for (const HotkeyChoice& choice : hotkeyChoices()) {
        labels.append(hotkeyLabel(choice));
        keyNames.append(hotkeyKeyName(choice));
    }
    EXPECT_EQ(labels.join(" | "),
              "Right Option | Left Option | Right Control | Right Command | Right Shift | fn");
    EXPECT_EQ(keyNames.join(" | "),
              "Right Option (⌥) | Left Option (⌥) | Right Control (⌃) | Right Command (⌘) | "
              "Right Shift (⇧) | fn (may clash with macOS settings)");
    // A choice that is not on offer has the default's names.
    EXPECT_EQ(hotkeyLabel({57, "CapsLock"}), "Right Option");

    const HotkeyChoice fn = hotkeyChoiceFor(63);
    // Goes through all languages, so a newly added one is checked for its fn label without a
    // change here.
    for (const AppLanguage language : enumValues<AppLanguage>()) {
        speak(language);
        EXPECT_EQ(hotkeyLabel(fn), "fn") << nameOf(language).toStdString();
        EXPECT_EQ(hotkeyKeyName(hotkeyChoiceFor(61)), currentLocalizations().rightOptionSymbol());
    }
    speak(AppLanguage::de);
    // Shows that the names really follow the language; if they stayed English, the fn checks above
    // would pass all the same.
    EXPECT_NE(hotkeyLabel(hotkeyChoiceFor(61)), "Right Option");
}

} // namespace
} // namespace tovrin::test
