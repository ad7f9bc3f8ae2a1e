/*
 * Drives the page for polishing, consent, translation and tone rules through its widgets, and
 * checks both what it shows and what ends up in the saved settings. A test calls begin with the
 * settings to start from, then open, and has to click refine.advanced before it works with the
 * tone rules. Changes travel from a widget through the controller to disk, and a change made
 * elsewhere, such as a stored key or refreshed usage, has to reach the open page. One fixture runs
 * with a backend, because included usage exists only there.
 */
#include "app/pages/refine_page.h"
#include "app/pages/tone_rules_section.h"
#include "app/ui/disclosure.h"
#include "app/ui/dropdown.h"
#include "app/ui/notice.h"
#include "app/ui/settings_section.h"
#include "app/ui/term_chip.h"
#include "app/ui/text.h"
#include "app/ui/text_field.h"
#include "app/ui/toggle_switch.h"
#include "tests/pages/shown_page.h"

#include <atomic>

namespace tovrin::test {
namespace {

struct RefinePageTest : ShownPageTest {
    explicit RefinePageTest(bool withBackend = false) : ShownPageTest(withBackend) {}

    // Hides the base's open, which takes a function that makes the page.
    RefinePage* open() { return show(new RefinePage(controller)); }
    Json rulesSaved() { return savedAfterWrites()["toneRules"]["userRules"]; }
    // Adds a rule as a user would, with key presses ending in Return, so the field's own handling
    // is tested too. The advanced part has to be open.
    void addRule(const QString& typed, const QString& toneLabel) {
        if (find<DropdownBase>("toneChoice")->currentLabel() != toneLabel)
            choose(find<DropdownBase>("toneChoice"), toneLabel);
        auto* pattern = find<QLineEdit>("tonePattern");
        pattern->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(pattern, typed);
        QTest::keyClick(pattern, Qt::Key_Return);
        settle();
    }
    // Reads rows toneRule.0, toneRule.1 and so on until a number is missing or hidden, so the rows
    // have to be numbered without gaps. A row's texts are joined, for example "slack → Chat".
    QStringList ruleRows() const {
        QStringList rows;
        for (int index = 0;; ++index) {
            auto* row = window->findChild<QWidget*>("toneRule." + QString::number(index));
            if (!row || !row->isVisibleTo(window.get()))
                return rows;
            QStringList texts;
            for (Text* text : row->findChildren<Text*>())
                texts << text->text();
            rows << texts.join(" → ");
        }
    }
};

TEST_F(RefinePageTest, WithPolishingOffTheRestIsShownButDisabledAndNoKeyIsAskedFor) {
    begin({{"engine", {{"refine", "noop"}}}});
    open();
    EXPECT_FALSE(showing("refine.needKey"));
    EXPECT_FALSE(find<ToggleSwitch>("refineSwitch")->value());
    EXPECT_FALSE(find("refine.translateTo")->isEnabled());
    click(find("refine.advanced"));
    EXPECT_EQ(find<QAbstractButton>("refine.advanced")->text(), "Hide advanced");
    EXPECT_TRUE(showing("tone.section"));
    // The rows are disabled but still shown, so a user can see what polishing would offer.
    EXPECT_FALSE(find<SettingsSection>("tone.section")->rowsEnabled());
    EXPECT_TRUE(showing("refine.byok"));
    click(find("refineSwitch"));
    // Turning the switch on replaces the stored "noop" with "openai".
    EXPECT_EQ(savedAfterWrites()["engine"]["refine"], "openai");
    EXPECT_TRUE(find<SettingsSection>("tone.section")->rowsEnabled());
    EXPECT_TRUE(find("refine.translateTo")->isEnabled());
    click(find("refine.advanced"));
    EXPECT_FALSE(showing("tone.section"));
    EXPECT_EQ(find<QAbstractButton>("refine.advanced")->text(), "Advanced");
}

TEST_F(RefinePageTest, WithoutABackendAKeyIsAskedForOnlyWhenAPolishWouldUseIt) {
    begin({{"aiConsent", "declined"}});
    open();
    EXPECT_FALSE(showing("refine.needKey"));
    // Consent is what makes the key matter: with it declined nothing would be sent, so no key is
    // asked for until this click.
    click(find("aiConsentSwitch"));
    ASSERT_TRUE(showing("refine.needKey"));
    // There is no included usage in such a build, so none can be used up.
    EXPECT_EQ(find<Notice>("refine.needKey")->text()->text(), "Add your OpenAI key…");
    screenshot("refine-needKey");
    await(controller.saveOpenAiKey("sk-test"));
    settle();
    EXPECT_FALSE(showing("refine.needKey"));
}

// TEST_F creates its fixture without arguments, so the flag for the backend has to come from a
// type of its own.
struct RefinePageWithBackend : RefinePageTest {
    RefinePageWithBackend() : RefinePageTest(true) {}
};

TEST_F(RefinePageWithBackend, AsksForAKeyAsSoonAsTheIncludedUsageRunsOut) {
    std::atomic<int> used = 0;
    // The reply is made anew for each request and reads used at that moment. Raising used
    // therefore has no effect on the page until the next refreshUsage.
    backend->peer.on("GET /v1/quota", [&used](const PeerRequest&) { return jsonReply(usageJson(used)); });
    begin({{"aiConsent", "declined"}});
    await(backend->services->refreshUsage());
    open();
    EXPECT_FALSE(showing("refine.needKey"));
    used = 100;
    await(backend->services->refreshUsage());
    settle();
    ASSERT_TRUE(showing("refine.needKey"));
    // The first 33 characters end with the word "included", so the rest of the sentence may change
    // without breaking the test.
    EXPECT_EQ(find<Notice>("refine.needKey")->text()->text().left(33), "You've used this month's included");
}

TEST_F(RefinePageTest, TheConsentSwitchStoresGrantedOrDeclinedAndTheTranslationTarget) {
    begin();
    open();
    EXPECT_FALSE(find<ToggleSwitch>("aiConsentSwitch")->value());
    click(find("aiConsentSwitch"));
    EXPECT_EQ(savedAfterWrites()["aiConsent"], "granted");
    EXPECT_TRUE(find<ToggleSwitch>("aiConsentSwitch")->value());
    click(find("aiConsentSwitch"));
    // Turning consent off stores "declined". It doesn't go back to the state without an answer
    // that the test began with.
    EXPECT_EQ(savedAfterWrites()["aiConsent"], "declined");

    choose(find<DropdownBase>("refine.translateTo"), "日本語");
    EXPECT_EQ(savedAfterWrites()["translateTo"], "ja");
    choose(find<DropdownBase>("refine.translateTo"), "Don't translate");
    // No translation is stored as null, not as a language or an empty text.
    EXPECT_TRUE(savedAfterWrites()["translateTo"].is_null());
}

TEST_F(RefinePageTest, RulesAreAddedTrimmedAndLowerCasedAfterTheOthersAndEachRowRemovesItsOwn) {
    begin({{"toneRules", {{"userRules", {{{"pattern", "notes"}, {"toneId", "formal"}}}}}}});
    open();
    click(find("refine.advanced"));
    // "  Slack " is saved as "slack", behind the rule that was already there.
    addRule("  Slack ", "Chat");
    EXPECT_EQ(rulesSaved(), Json::parse(R"([{"pattern":"notes","toneId":"formal"},
                                           {"pattern":"slack","toneId":"chat"}])"));
    EXPECT_EQ(find<QLineEdit>("tonePattern")->text(), "") << "the field is emptied";
    // The same pattern and tone again is not merged with the first: it gets a row of its own.
    addRule("slack", "Chat");
    EXPECT_EQ(ruleRows(), (QStringList{"notes → Formal", "slack → Chat", "slack → Chat"}));

    // Rows are removed by position. Of the two equal rules one has to stay, which removing by
    // value would not ensure.
    click(find("toneRule.2.remove"));
    EXPECT_EQ(ruleRows(), (QStringList{"notes → Formal", "slack → Chat"}));
    // The rows are numbered from 0 again after a removal, so a number has to be looked up afresh
    // after each change.
    click(find("toneRule.0.remove"));
    EXPECT_EQ(rulesSaved(), Json::parse(R"([{"pattern":"slack","toneId":"chat"}])"));
    addRule("   ", "Chat");
    EXPECT_EQ(rulesSaved().size(), 1U) << "a blank pattern adds nothing";
}

TEST_F(RefinePageTest, TheDefaultRulesAreListedByToneAndAnUnknownToneShowsItsId) {
    // Markup, a great length and a tone id without a profile in one rule: the text has to show as
    // typed, the row has to stay within its section, and the id stands in for the name.
    begin({{"toneRules",
            {{"userRules",
              {{{"pattern", "<b>x</b> & a very long pattern of an app that goes on "
                            "and on and on past every width"},
                {"toneId", "poetry"}}}}}}});
    open();
    click(find("refine.advanced"));
    auto* defaults = find<Disclosure>("tone.defaults");
    EXPECT_FALSE(defaults->isOpen());
    EXPECT_EQ(defaults->headerButton()->text(), "17 default rules");
    QStringList lines;
    // The name of a line is "tone.defaults." and its tone. That prefix has 14 characters, which
    // mid(14) drops. The chips add up to the header's count: 6 + 6 + 5 = 17.
    for (auto* line : defaults->findChildren<QWidget*>(QRegularExpression("^tone\\.defaults\\.")))
        lines << line->objectName().mid(14) + ":" + QString::number(line->findChildren<TermChip*>().size());
    EXPECT_EQ(lines, (QStringList{"command:6", "chat:6", "formal:5"}));
    // Each tone's name shows whole, in the longest language too.
    click(defaults->headerButton());
    for (Text* name : defaults->findChildren<Text*>()) {
        // Texts inside chips are left out, since just the tone names have to fit. A label narrower
        // than its size hint would be cut off.
        if (!qobject_cast<TermChip*>(name->parentWidget()) && name->isVisibleTo(window.get()))
            EXPECT_GE(name->width(), name->sizeHint().width()) << name->text().toStdString();
    }
    ASSERT_EQ(ruleRows().size(), 1);
    EXPECT_TRUE(ruleRows().front().endsWith(" → poetry"));
    Text* pattern = find<QWidget>("toneRule.0")->findChildren<Text*>().front();
    EXPECT_EQ(pattern->textFormat(), Qt::PlainText);
    EXPECT_LE(find<QWidget>("toneRule.0")->width(), find<SettingsSection>("tone.section")->width());
}

TEST_F(RefinePageTest, WithoutAnyToneTheInputRowIsDisabled) {
    begin({{"toneRules", {{"profiles", Json::array()}}}});
    open();
    click(find("refine.advanced"));
    ToneRulesSection* tones = window->findChild<ToneRulesSection*>();
    EXPECT_FALSE(tones->inputRow()->isEnabled());
    // The disabled row takes no typing, so the test fills the field and calls addRule directly.
    // That shows that addRule itself refuses to add a rule without a tone, even if it is reached
    // some other way.
    tones->patternField()->setText("slack");
    tones->addRule();
    settle();
    EXPECT_TRUE(controller.settings().toneRules.userRules.isEmpty());
}

TEST_F(RefinePageTest, TypingAPatternSurvivesANotification) {
    begin();
    open();
    click(find("refine.advanced"));
    auto* pattern = find<QLineEdit>("tonePattern");
    pattern->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(pattern, "com.apple");
    // A place in the middle of the text: setting the text again would move the cursor to the end,
    // so position 3 shows that the field was left alone.
    pattern->setCursorPosition(3);
    choose(find<DropdownBase>("toneChoice"), "Formal");
    pattern->setFocus(Qt::MouseFocusReason);
    // Saves a setting that has nothing to do with the rules, which makes the controller notify the
    // open page.
    click(find("aiConsentSwitch"));
    // The reason matters: a line edit that gets the focus by Tab selects its whole text, which
    // would move the cursor before it is checked.
    pattern->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(pattern->text(), "com.apple");
    EXPECT_EQ(pattern->cursorPosition(), 3);
    EXPECT_EQ(find<DropdownBase>("toneChoice")->currentLabel(), "Formal") << "the choice stays";
    QTest::keyClick(pattern, Qt::Key_Return);
    EXPECT_EQ(rulesSaved(), Json::parse(R"([{"pattern":"com.apple","toneId":"formal"}])"));
}

TEST(ToneLabel, NamesTheBuiltInTonesAndFallsBackForOthers) {
    const AppLocalizations& t = lookupAppLocalizations(Locale::parse("de"));
    // The "x" is the fallback name. A built-in tone ignores it and uses the translated label,
    // while "poetry" has no such label and shows the fallback.
    EXPECT_EQ(toneLabel(t, "command", "x"), t.command());
    EXPECT_EQ(toneLabel(t, "chat", "x"), t.chat());
    EXPECT_EQ(toneLabel(t, "formal", "x"), t.formal());
    EXPECT_EQ(toneLabel(t, "poetry", "Poetry"), "Poetry");
}

} // namespace
} // namespace tovrin::test
