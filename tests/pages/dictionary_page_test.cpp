/*
 * Drives the dictionary page through its widgets and checks the result in the controller's
 * settings, the chips on screen, the toast and the saved file. The fixture starts the program and
 * shows one page; a test then types and clicks as a user would, or replaces the settings directly
 * to stand for a change from elsewhere. Removal and undo are followed through terms, learned forms
 * and rules, and later tests delete or leave the page while chips or an undo are still
 * outstanding. Settings change with the input but the file is written later, so checks on the file
 * wait for it.
 */
#include "app/pages/dictionary_page.h"
#include "app/ui/page_scaffold.h"
#include "app/ui/term_chip.h"
#include "tests/pages/shown_page.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QInputMethodEvent>

namespace tovrin::test {
namespace {

struct DictionaryPageTest : ShownPageTest {
    void SetUp() override {
        startUp();
        page = show(new DictionaryPage(controller));
    }

    // Replaces the whole dictionary and the list of learned terms: an argument left out empties
    // its part rather than keeping it. The lambda moves the arguments out, so it must be applied
    // just once per call.
    void setDictionary(QStringList terms, TextMap replacements = {}, TextMap aliases = {},
                       QStringList autoTerms = {}) {
        applySettings([&](Settings& settings) {
            settings.dictionary = {std::move(terms), std::move(replacements), std::move(aliases)};
            settings.autoTerms = std::move(autoTerms);
        });
    }

    // A reference into the live settings, so each call sees the latest change. Passing its parts
    // back to setDictionary() works because the parameters there are copies made before the
    // settings change.
    const Dictionary& dictionary() const { return controller.settings().dictionary; }
    const QStringList& autoTerms() const { return controller.settings().autoTerms; }

    /// The terms as their chips show them, in order.
    QStringList chips(const QString& group) const {
        QStringList labels;
        // A group that is not on the page gives an empty list, the same as a group without chips.
        // The cast below is unchecked, so the box's layout may hold nothing but term chips.
        QWidget* box = find(group);
        if (!box)
            return labels;
        for (int i = 0; i < box->layout()->count(); ++i)
            labels << static_cast<TermChip*>(box->layout()->itemAt(i)->widget())->label()->text();
        return labels;
    }

    // Becomes null by itself when a test deletes the page, so the fixture is not left with a
    // dangling pointer.
    QPointer<DictionaryPage> page;
};

TEST_F(DictionaryPageTest, AddsTermsExactlyAsTypedAndSavesThemAtOnce) {
    EXPECT_TRUE(showing("dictionary.words.empty"));
    // The blanks at both ends are dropped before the term is stored, while the inner blank and the
    // capitals stay.
    type("dictTerm", "  Claude Code ");
    pressReturn("dictTerm");
    EXPECT_EQ(toastText(), "Added “Claude Code” to your dictionary");
    EXPECT_EQ(find<QLineEdit>("dictTerm")->text(), "");
    // Terms are compared with case: this one differs from the first only in its capitals and
    // becomes a second term. Return and the add button lead to the same result.
    type("dictTerm", "claude code");
    click("dictTerm.add");
    EXPECT_THAT(dictionary().terms, ElementsAre("Claude Code", "claude code"));
    EXPECT_EQ(chips("dictionary.terms"), QStringList({"Claude Code", "claude code"}));
    EXPECT_FALSE(showing("dictionary.words.empty"));
    // The page does not wait for the save; the file follows.
    EXPECT_TRUE(eventually([&] {
        // The existence check comes first, so the settings are not read back before there is a
        // file.
        return QFileInfo::exists(folder + "/settings.json") &&
               savedSettings()["dictionary"]["terms"] == parseJson(R"(["Claude Code", "claude code"])");
    }));

    // The same text again changes nothing, yet says so.
    type("dictTerm", "Claude Code");
    pressReturn("dictTerm");
    EXPECT_THAT(dictionary().terms, ElementsAre("Claude Code", "claude code"));
    // The term added just before was the lower-case one, so a toast naming “Claude Code” belongs
    // to the repeated add.
    EXPECT_EQ(toastText(), "Added “Claude Code” to your dictionary");
}

TEST_F(DictionaryPageTest, BlankInputChangesNothingAndSaysNothing) {
    type("dictTerm", "   ");
    pressReturn("dictTerm");
    // A rule needs both sides. First just the heard form is filled in, then just the written one,
    // and neither Return nor the button makes a rule.
    type("dictHeard", "tovrin");
    pressReturn("dictHeard");
    find<QLineEdit>("dictHeard")->clear();
    type("dictWritten", "Tovrin");
    click("dictReplacement.add");
    EXPECT_EQ(toastText(), "");
    EXPECT_TRUE(dictionary().terms.isEmpty());
    EXPECT_TRUE(dictionary().replacements.empty());
    // Refused input stays in its field, so the user can fill in the missing half.
    EXPECT_EQ(find<QLineEdit>("dictWritten")->text(), "Tovrin");
}

TEST_F(DictionaryPageTest, ALearnedTermThatTheUserAddsBecomesTheirOwn) {
    // “Kubernetes” is both a term and marked as learned, so it is shown in the learned group and
    // not among the user's own. “NotInTerms” is marked but is no term, so it gets no chip in
    // either group.
    setDictionary({"Tovrin", "Kubernetes"}, {}, {}, {"Kubernetes", "NotInTerms"});
    EXPECT_EQ(chips("dictionary.terms"), QStringList{"Tovrin"});
    EXPECT_EQ(chips("dictionary.autoTerms"), QStringList{"Kubernetes"});
    type("dictTerm", "Kubernetes");
    pressReturn("dictTerm");
    // Typing a learned term adds no second copy. It just loses its mark, which moves its chip to
    // the user's group; the unrelated mark stays although it matches no term.
    EXPECT_THAT(dictionary().terms, ElementsAre("Tovrin", "Kubernetes"));
    EXPECT_THAT(autoTerms(), ElementsAre("NotInTerms"));
    EXPECT_EQ(chips("dictionary.terms"), QStringList({"Tovrin", "Kubernetes"}));
    // With its last chip gone, the learned group is hidden altogether.
    EXPECT_FALSE(showing("dictionary.autoTerms"));
}

TEST_F(DictionaryPageTest, RemovingATermTakesItsLearnedFormsAlongAndUndoBringsAllBack) {
    setDictionary({"Kubernetes", "Tovrin"}, {{"kuber", "Kubernetes"}},
                  {{"쿠버네티스", "Kubernetes"}, {"토브린", "Tovrin"}, {"쿠베", "Kubernetes"}},
                  {"Kubernetes"});
    // Aliases go by the term they point to: both forms of “Kubernetes” leave and the one for
    // “Tovrin” stays. The replacement rule with the same target also stays, since rules are
    // removed separately.
    click("dictTerm.Kubernetes.remove");
    EXPECT_THAT(dictionary().terms, ElementsAre("Tovrin"));
    EXPECT_EQ(dictionary().aliases, TextMap({{"토브린", "Tovrin"}}));
    EXPECT_EQ(dictionary().replacements, TextMap({{"kuber", "Kubernetes"}}));
    EXPECT_THAT(autoTerms(), IsEmpty());
    EXPECT_EQ(toastText(), "Removed “Kubernetes” from your dictionary");

    // A change in between stays; the undo works on the settings as they are then.
    type("dictTerm", "Hermes");
    pressReturn("dictTerm");
    // The terms are now “Tovrin”, “Hermes”. The form “쿠베” comes back pointing to “Other”, so the
    // removal and undo of “Tovrin” below must leave it alone.
    setDictionary(dictionary().terms, dictionary().replacements, {{"토브린", "Tovrin"}, {"쿠베", "Other"}},
                  {});
    // The add replaced the toast; run the removal again to get its undo.
    click("dictTerm.Tovrin.remove");
    ASSERT_NE(currentToast(), nullptr);
    QTest::mouseClick(currentToast()->actionButton(), Qt::LeftButton);
    settle();
    // Undo puts the term at the end, not back in its old place: “Tovrin”, “Hermes” becomes
    // “Hermes” on removal and “Hermes”, “Tovrin” on undo. The alias likewise comes back behind the
    // one that stayed.
    EXPECT_THAT(dictionary().terms, ElementsAre("Hermes", "Tovrin"));
    EXPECT_EQ(dictionary().aliases, TextMap({{"쿠베", "Other"}, {"토브린", "Tovrin"}}));
    // Using the undo also takes the toast away.
    EXPECT_EQ(toastText(), "");
}

TEST_F(DictionaryPageTest, UndoOfALearnedTermRestoresItsMarkAndItsForms) {
    setDictionary({"Kubernetes", "Tovrin"}, {}, {{"쿠버네티스", "Kubernetes"}, {"토브린", "Tovrin"}},
                  {"Kubernetes"});
    click("dictTerm.Kubernetes.remove");
    QTest::mouseClick(currentToast()->actionButton(), Qt::LeftButton);
    settle();
    EXPECT_THAT(dictionary().terms, ElementsAre("Tovrin", "Kubernetes"));
    EXPECT_EQ(dictionary().aliases, TextMap({{"토브린", "Tovrin"}, {"쿠버네티스", "Kubernetes"}}));
    // Without its mark the restored term would turn up among the user's own terms, so undo has to
    // bring back the mark as well as the term and its alias.
    EXPECT_THAT(autoTerms(), ElementsAre("Kubernetes"));
    EXPECT_EQ(chips("dictionary.autoTerms"), QStringList{"Kubernetes"});
}

TEST_F(DictionaryPageTest, RulesAreSetInPlaceRemovedAndRestoredAtTheEnd) {
    EXPECT_TRUE(showing("dictionary.rules.empty"));
    // The blanks around the heard form are dropped before the rule is stored, as the toast below
    // shows.
    type("dictHeard", " tovrin ");
    type("dictWritten", "Tovrin");
    pressReturn("dictWritten");
    EXPECT_EQ(toastText(), "“tovrin” will now be written as “Tovrin”");
    EXPECT_EQ(find<QLineEdit>("dictHeard")->text(), "");
    EXPECT_EQ(find<QLineEdit>("dictWritten")->text(), "");
    type("dictHeard", "clod");
    type("dictWritten", "Claude");
    click("dictReplacement.add");
    // The heard form is the rule's key. Entering “tovrin” again changes what it is written as and
    // adds no second rule, and the rule keeps its place before “clod”. Return works from either
    // field.
    type("dictHeard", "tovrin");
    type("dictWritten", "TOVRIN");
    pressReturn("dictHeard");
    EXPECT_EQ(dictionary().replacements, TextMap({{"tovrin", "TOVRIN"}, {"clod", "Claude"}}));
    EXPECT_FALSE(showing("dictionary.rules.empty"));

    click("dictRule.tovrin.remove");
    EXPECT_EQ(dictionary().replacements, TextMap({{"clod", "Claude"}}));
    EXPECT_EQ(toastText(), "Removed “tovrin → TOVRIN” from your dictionary");
    QTest::mouseClick(currentToast()->actionButton(), Qt::LeftButton);
    settle();
    // A restored rule goes to the end, unlike one that is changed in place.
    EXPECT_EQ(dictionary().replacements, TextMap({{"clod", "Claude"}, {"tovrin", "TOVRIN"}}));
    EXPECT_TRUE(showing("dictRule.tovrin"));
}

TEST_F(DictionaryPageTest, HalfTypedTextSurvivesAChangeFromElsewhere) {
    setDictionary({"Tovrin"});
    type("dictTerm", "Kube");
    auto* field = find<QLineEdit>("dictTerm");
    // A cursor in the middle of the word tells an untouched field from one whose text was set
    // again, which would move the cursor to the end.
    field->setCursorPosition(2);
    setDictionary({"Tovrin", "Hermes"}, {{"a", "b"}});
    EXPECT_EQ(field->text(), "Kube");
    EXPECT_EQ(field->cursorPosition(), 2);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(chips("dictionary.terms"), QStringList({"Tovrin", "Hermes"}));
}

TEST_F(DictionaryPageTest, MarkupAndVeryLongTermsStayPlainText) {
    const QString markup = "<b>bold</b> & <i>co</i>";
    // 20 letters repeated 20 times give one word of 400 characters with no blank to break at.
    const QString longTerm = QString("Supercalifragilistic").repeated(20);
    setDictionary({markup, longTerm}, {{markup, longTerm}});
    auto* chip = find<TermChip>("dictTerm." + markup);
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->label()->textFormat(), Qt::PlainText);
    // Qt tool tips turn text that looks like markup into rich text, so the term has to be escaped
    // there. The label needs no escaping because its format is plain text.
    EXPECT_TRUE(chip->removeButton()->toolTip().contains("&lt;b&gt;bold&lt;/b&gt;"));
    auto* longChip = find<TermChip>("dictTerm." + longTerm);
    ASSERT_NE(longChip, nullptr);
    // A chip's geometry is in the coordinates of the box that holds it, so its right edge can be
    // compared with the box's width.
    EXPECT_LE(longChip->geometry().right(), find("dictionary.terms")->width());
    EXPECT_LE(page->sizeHint().width(), pageArea.width());
    screenshot("dictionary-bad-input");
}

TEST_F(DictionaryPageTest, AThousandTermsOpenQuickly) {
    QStringList terms;
    for (int i = 0; i < 1000; ++i)
        terms << QString("term%1").arg(i);
    // The last 100 of the 1000 terms are marked as learned, which leaves 900 for the user's own
    // group.
    setDictionary(terms, {}, {}, terms.mid(900));
    // The fixture's page is deleted first, so the timer covers one new page and not the updating
    // of an old one.
    delete page;
    settle();
    QElapsedTimer timer;
    timer.start();
    page = new DictionaryPage(controller);
    // The timer is never restarted, so each figure includes the steps before it. The figures are
    // printed and not checked, so a slow machine doesn't fail the test.
    const qint64 built = timer.elapsed();
    window->layout()->addWidget(page);
    window->show();
    const qint64 shown = timer.elapsed();
    QCoreApplication::sendPostedEvents();
    const qint64 laidOut = timer.elapsed();
    window->grab();
    std::printf(
        "[ measured ] dictionary page with 1000 terms: built in %lld ms, shown by %lld ms, laid out by %lld "
        "ms, drawn by %lld ms\n",
        static_cast<long long>(built), static_cast<long long>(shown), static_cast<long long>(laidOut),
        static_cast<long long>(timer.elapsed()));
    // Chips may still be outstanding after the first drawing; settling lets the page finish them
    // before they are counted.
    settle();
    EXPECT_EQ(chips("dictionary.terms").size(), 900);
}

} // namespace
} // namespace tovrin::test

namespace tovrin::test {
namespace {

TEST_F(DictionaryPageTest, APageBeingLeftMakesNoMoreChips) {
    QStringList terms;
    for (int i = 0; i < 1000; ++i)
        terms << QString("term%1").arg(i);
    setDictionary(terms);
    delete page;
    settle();
    page = new DictionaryPage(controller);
    window->layout()->addWidget(page);
    window->show();
    // Counted without settling first, because settling would let the page go on making chips. The
    // assertion makes sure some are still to come, or the check at the end would prove nothing.
    const qsizetype first = chips("dictionary.terms").size();
    ASSERT_LT(first, 1000);
    QEvent leaving(pageLeavingEvent());
    // sendEvent() delivers at once and doesn't take ownership, so the event can live on the stack.
    QCoreApplication::sendEvent(page, &leaving);
    settle();
    EXPECT_EQ(chips("dictionary.terms").size(), first);
}

TEST_F(DictionaryPageTest, UndoWorksAfterThePageIsGone) {
    setDictionary({"Tovrin", "Hermes"});
    click("dictTerm.Tovrin.remove");
    ASSERT_NE(currentToast(), nullptr);
    delete page;
    settle();
    // The toast outlives the page, so its undo must not reach for the page or its widgets.
    ASSERT_NE(currentToast(), nullptr);
    QTest::mouseClick(currentToast()->actionButton(), Qt::LeftButton);
    settle();
    EXPECT_THAT(dictionary().terms, ElementsAre("Hermes", "Tovrin"));
}

TEST_F(DictionaryPageTest, AnUndoThatCantBeSavedSaysSoInTheWindowAfterThePageIsGone) {
    setDictionary({"Tovrin"});
    click("dictTerm.Tovrin.remove");
    // The removal has to be on disk before the disk fills up, so that the write that fails is the
    // one for the undo.
    settleSaves();
    delete page;
    settle();
    {
        const FullDisk full;
        QTest::mouseClick(currentToast()->actionButton(), Qt::LeftButton);
        // Waits inside the block: the failing write must be over before the full disk is lifted.
        settleSaves();
    }
    EXPECT_THAT(toastText().toStdString(),
                testing::StartsWith("Couldn't make the change. Cannot write file: "));
    // The file still holds the state after the removal, so the undone term is missing from it.
    EXPECT_THAT(savedSettings()["dictionary"]["terms"], IsEmpty());
}

TEST_F(DictionaryPageTest, KoreanCompositionSurvivesAChangeFromElsewhere) {
    for (const QString key : {"dictTerm", "dictHeard", "dictWritten"}) {
        auto* field = find<QLineEdit>(key);
        field->setFocus();
        QTest::keyClicks(field, "Kube ");
        // Text being composed is held by the input method and is not part of text() until it is
        // committed. Setting the field's text or moving the focus in the meantime would break off
        // the composition.
        QInputMethodEvent composing("ㅋ", {});
        QApplication::sendEvent(field, &composing);
        QInputMethodEvent growing("쿠", {});
        QApplication::sendEvent(field, &growing);
        // The controller tells of a change while a syllable is being composed.
        applySettings([&](Settings& settings) { settings.dictionary.terms << key; });
        EXPECT_TRUE(field->hasFocus()) << key.toStdString();
        EXPECT_EQ(field->text(), "Kube ") << key.toStdString();
        QInputMethodEvent committed;
        // The commit takes the place of the composed syllable: 5 characters of “Kube ” and 2 of
        // “쿠버” put the cursor at 7.
        committed.setCommitString("쿠버");
        QApplication::sendEvent(field, &committed);
        EXPECT_EQ(field->text(), "Kube 쿠버") << key.toStdString();
        EXPECT_EQ(field->cursorPosition(), 7) << key.toStdString();
    }
    // Each round added its field's name as a term, so the changes did reach the settings during
    // composition.
    EXPECT_THAT(dictionary().terms, ElementsAre("dictTerm", "dictHeard", "dictWritten"));
}

} // namespace
} // namespace tovrin::test
