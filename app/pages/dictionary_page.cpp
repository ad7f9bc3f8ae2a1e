/*
 * Shows the user's own terms, the learned terms and the replacement rules, and changes them
 * through the controller's settings. An edit copies the dictionary out of the settings, alters the
 * copy and hands it to saveDictionary(); it does not touch the lists on screen. Those follow from
 * refresh(), which the controller's listener calls and which passes the data to showTerms() and
 * showRules(). Both compare it with what they showed last and reuse the widgets that still fit.
 * Long term lists are filled in batches by a timer. Removals offer an undo whose callback holds
 * the controller and not the page, so it can outlive the page.
 */
#include "app/pages/dictionary_page.h"

#include "app/core/app_controller.h"
#include "app/l10n/localizations.h"
#include "app/pages/settings_change.h"
#include "app/ui/buttons.h"
#include "app/ui/empty_state.h"
#include "app/ui/field_frame.h"
#include "app/ui/flow_layout.h"
#include "app/ui/page_scaffold.h"
#include "app/ui/settings_section.h"
#include "app/ui/term_chip.h"
#include "app/ui/text.h"
#include "app/ui/text_field.h"
#include "app/ui/toast.h"

#include <QBoxLayout>

namespace tovrin {
namespace {

/// More chips than a window shows at once, and then the size of each later batch.
constexpr int firstChips = 120;
// A list of 700 terms on an empty page arrives as 120, 300 and 280 chips.
constexpr int laterChips = 300;

/// The heard forms that learning mapped to the term, in map order.
QList<TextMap::Entry> aliasesOf(const Dictionary& dictionary, const QString& term) {
    // The map runs from heard form to term, so finding the forms of one term means going through
    // all entries. Several forms may lead to the same term.
    QList<TextMap::Entry> found;
    for (const TextMap::Entry& entry : dictionary.aliases) {
        if (entry.second == term)
            found << entry;
    }
    return found;
}

// Works on its own copy; an item that is not in the list leaves it unchanged.
QStringList withoutFirst(QStringList list, const QString& item) {
    list.removeOne(item);
    return list;
}

/// A row of a field in its frame, or two with an arrow between, and the add button.
QWidget* inputRow(const QList<QWidget*>& parts, QWidget* button) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(20, 16, 20, 16);
    line->setSpacing(0);
    // The cast gives null for anything but a FieldFrame, so the frames share the free width and
    // the arrow keeps its own.
    for (QWidget* part : parts)
        line->addWidget(part, qobject_cast<FieldFrame*>(part) ? 1 : 0);
    line->addSpacing(8);
    line->addWidget(button);
    return row;
}

QWidget* arrow(int margin) {
    auto* box = new QWidget;
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(margin, 0, margin, 0);
    line->addWidget(new IconView(icons::arrowForward, 18, ColourRole::textMuted));
    return box;
}

/// Stores the dictionary, and the learned terms when they are given; a failure shows in the page's window.
void saveDictionary(QWidget* page, AppController& controller, const Dictionary& dictionary,
                    const std::optional<QStringList>& autoTerms = {}) {
    // Without autoTerms the stored learned terms stay as they are, which is different from passing
    // an empty list: that would clear them.
    applySettingsFrom(page, controller, controller.settings().copyWith([&](Settings& settings) {
        settings.dictionary = dictionary;
        if (autoTerms)
            settings.autoTerms = *autoTerms;
    }));
}

} // namespace

Dictionary dictionaryWithTerms(Dictionary dictionary, const QStringList& terms) {
    // The check looks at the growing list, so repeats within terms are dropped too: [a, b] with
    // [b, c, c] gives [a, b, c]. Terms already there keep their place.
    for (const QString& term : terms) {
        if (!dictionary.terms.contains(term))
            dictionary.terms << term;
    }
    return dictionary;
}

/// One replacement rule: heard → written, and its delete button.
class DictionaryPage::RuleRow : public QWidget {
public:
    // The heard form is fixed for the row's life: it is in the object name, in the delete callback
    // and is the key by which showRules() finds the row again. The written form can change.
    RuleRow(DictionaryPage& page, const QString& heard, const QString& written)
        : heard_(new Text(bodyStyle, heard)), written_(new Text(bodyStyle, written)) {
        setObjectName("dictRule." + heard);
        written_->setWeight(600);
        for (Text* text : {heard_, written_})
            text->setMaxLines(3);
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(20, 8, 12, 8);
        line->setSpacing(0);
        line->addWidget(heard_, 1, Qt::AlignVCenter);
        line->addWidget(new IconView(icons::arrowForward, 18, ColourRole::textMuted), 0, Qt::AlignVCenter);
        line->addSpacing(12);
        line->addWidget(written_, 1, Qt::AlignVCenter);
        line->addSpacing(8);
        // The callback keeps its own copy of heard, and removeReplacement() gets a reference to
        // that copy. The row must therefore outlive the call, which is why showRules() uses
        // deleteLater().
        auto* remove = new IconActionButton(icons::close, localizationsOf(&page).deleteReplacement(),
                                            [&page, heard] { page.removeReplacement(heard); });
        remove->setObjectName(objectName() + ".remove");
        line->addWidget(remove);
    }

    // Read back from the label, so it must match the map's key exactly; any change to the shown
    // text would break the reuse of rows.
    QString heard() const { return heard_->text(); }
    void setWritten(const QString& written) { written_->setText(written); }

private:
    Text* heard_;
    Text* written_;
};

// The flow layouts are built on their containers in the initialiser list. Members are initialised
// in the order of their declaration, so each container must be declared before its layout.
DictionaryPage::DictionaryPage(AppController& controller, QWidget* parent)
    : QWidget(parent),
      controller_(controller),
      ownChips_(new QWidget),
      ownFlow_(new FlowLayout(ownChips_)),
      learnedHeader_(new QWidget),
      learnedChips_(new QWidget),
      learnedFlow_(new FlowLayout(learnedChips_)),
      rulesBox_(new QWidget) {
    const AppLocalizations& t = localizationsOf(this);

    termField_ = new TextField(t.addWordHint());
    termField_->setObjectName("dictTerm");
    connect(termField_, &QLineEdit::returnPressed, this, &DictionaryPage::addTerm);
    auto* addTermButton = new IconActionButton(
        icons::add, t.addWord(), [this] { addTerm(); }, true);
    addTermButton->setObjectName("dictTerm.add");

    wordsEmpty_ = new EmptyState(icons::menuBook, t.dictionaryEmpty(), t.addNamesTermsOften());
    wordsEmpty_->setObjectName("dictionary.words.empty");
    ownChips_->setObjectName("dictionary.terms");
    learnedCaption_ = new Text(captionStyle, t.addedAutomatically());
    learnedChips_->setObjectName("dictionary.autoTerms");
    auto* chips = new QWidget;
    auto* chipColumn = new QVBoxLayout(chips);
    chipColumn->setContentsMargins(20, 16, 20, 16);
    chipColumn->setSpacing(0);
    chipColumn->addWidget(ownChips_);
    // Its top margin is provisional; showTerms() sets it anew according to whether own chips stand
    // above.
    auto* header = new QVBoxLayout(learnedHeader_);
    header->setContentsMargins(0, 16, 0, 8);
    header->addWidget(learnedCaption_);
    chipColumn->addWidget(learnedHeader_);
    chipColumn->addWidget(learnedChips_);
    auto* terms = new QWidget;
    auto* termsColumn = new QVBoxLayout(terms);
    termsColumn->setContentsMargins(0, 0, 0, 0);
    termsColumn->addWidget(wordsEmpty_);
    termsColumn->addWidget(chips);

    heardField_ = new TextField(t.heardAs());
    heardField_->setObjectName("dictHeard");
    writtenField_ = new TextField(t.writeAs());
    writtenField_->setObjectName("dictWritten");
    // Return in either field tries to add the rule; with the other field still empty,
    // addReplacement() does nothing.
    for (TextField* field : {heardField_, writtenField_})
        connect(field, &QLineEdit::returnPressed, this, &DictionaryPage::addReplacement);
    auto* addRuleButton = new IconActionButton(
        icons::add, t.addReplacement(), [this] { addReplacement(); }, true);
    addRuleButton->setObjectName("dictReplacement.add");

    rulesEmpty_ = new EmptyState(icons::swapHoriz, t.noReplacementRules(), t.replacementRulesIntro());
    rulesEmpty_->setObjectName("dictionary.rules.empty");
    rulesBox_->setObjectName("dictionary.rules");
    auto* rulesColumn = new QVBoxLayout(rulesBox_);
    rulesColumn->setContentsMargins(0, 8, 0, 8);
    rulesColumn->setSpacing(0);

    auto* page = new PageScaffold(
        PageScaffold::Header{.title = t.dictionary(), .subtitle = t.dictionaryIntro()},
        {
            new SettingsSection(t.words(),
                                {
                                    inputRow({new FieldFrame(termField_)}, addTermButton),
                                    terms,
                                }),
            new SettingsSection(
                {.title = t.replacementRules(), .subtitle = t.appliedBeforePolishing()},
                {
                    rulesEmpty_,
                    rulesBox_,
                    inputRow({new FieldFrame(heardField_), arrow(8), new FieldFrame(writtenField_)},
                             addRuleButton),
                }),
        });
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(page);

    moreChips_.setSingleShot(true);
    // An interval of zero fires when control is back in the event loop, so the page can handle
    // other events between two batches.
    moreChips_.setInterval(0);
    connect(&moreChips_, &QTimer::timeout, this, [this] {
        // Emptying shownTerms_ gets the same lists past the equality check in showTerms(). They
        // are moved into a local first, because showTerms() assigns shownTerms_ while it still
        // uses its arguments.
        if (auto terms = std::exchange(shownTerms_, std::nullopt))
            showTerms(terms->first, terms->second);
    });
    controller_.addListener(this, [this] { refresh(); });
    // The listener reports later changes; settings that are already there are shown by this call.
    refresh();
}

bool DictionaryPage::event(QEvent* event) {
    if (event->type() == pageLeavingEvent()) {
        // Chips still missing are not worth building for a page that is going. The flag also keeps
        // a later showTerms() from starting the timer again.
        leaving_ = true;
        moreChips_.stop();
    }
    return QWidget::event(event);
}

void DictionaryPage::refresh() {
    // Without settings the lists stay as they are.
    if (!controller_.hasSettings())
        return;
    const Settings& settings = controller_.settings();
    QStringList own;
    QStringList learned;
    // Both groups keep the dictionary's order: terms [a, b, c] with b learned give own [a, c] and
    // learned [b]. A learned term that is missing from the dictionary is not shown.
    for (const QString& term : settings.dictionary.terms)
        (settings.autoTerms.contains(term) ? learned : own) << term;
    showTerms(own, learned);
    showRules(settings.dictionary.replacements);
}

void DictionaryPage::showTerms(const QStringList& own, const QStringList& learned) {
    // The listener also runs for changes that have nothing to do with terms; these end here.
    if (shownTerms_ == std::pair(own, learned))
        return;
    shownTerms_ = std::pair(own, learned);
    // Chips are kept by their term, so that one that stays keeps its place in the focus chain.
    QMultiHash<QString, TermChip*> pool;
    // One pool serves both groups, so a term that moves from learned to own keeps its chip. A term
    // listed twice has two entries, and take() removes one at a time.
    for (TermChip* chip : ownShown_ + learnedShown_)
        pool.insert(chip->label()->text(), chip);
    // New chips come a batch at a time: the first screenful shows at once, a long list follows.
    int budget = pool.isEmpty() ? firstChips : laterChips;
    // The budget is shared by both groups, and own terms are placed first. Only new chips count
    // against it.
    bool unfinished = false;
    const AppLocalizations& t = localizationsOf(this);
    const auto place = [&](const QStringList& terms, FlowLayout* flow, QList<TermChip*>& shown) {
        // Showing a chip in a shown page lays out the whole page at once, unless its own layout is off.
        flow->setEnabled(false);
        // Deletes the layout's items, not the chips they refer to, which wait in the pool.
        while (QLayoutItem* item = flow->takeAt(0))
            delete item;
        shown.clear();
        for (const QString& term : terms) {
            TermChip* chip = pool.take(term);
            if (!chip && budget == 0) {
                // The loop goes on without a budget, because later terms may have chips already.
                // Stopping here would leave those in the pool, to be deleted below.
                unfinished = true;
                continue;
            }
            if (!chip) {
                --budget;
                chip = new TermChip(
                    term, [this, term] { removeTerm(term); }, t.deleteItem(term));
                chip->setObjectName("dictTerm." + term);
                chip->removeButton()->setObjectName("dictTerm." + term + ".remove");
            }
            flow->addWidget(chip);
            chip->show();
            shown << chip;
        }
        // Switched on again after all chips are in, so the layout is worked out once for the whole
        // group.
        flow->setEnabled(true);
        flow->invalidate();
    };
    place(own, ownFlow_, ownShown_);
    place(learned, learnedFlow_, learnedShown_);
    // A chip may be gone while its own click is still being handled.
    for (TermChip* chip : std::as_const(pool)) {
        chip->hide();
        chip->deleteLater();
    }
    // The next pass finds the chips made so far in the pool and spends its budget on the missing
    // ones. It repeats until none is missing.
    if (unfinished && !leaving_)
        moreChips_.start();
    wordsEmpty_->setVisible(own.isEmpty() && learned.isEmpty());
    // The parent is the padded container around both groups; hiding it takes its margins away as
    // well.
    ownChips_->parentWidget()->setVisible(!own.isEmpty() || !learned.isEmpty());
    ownChips_->setVisible(!own.isEmpty());
    learnedHeader_->setVisible(!learned.isEmpty());
    learnedChips_->setVisible(!learned.isEmpty());
    // The gap of 16 separates the caption from the own chips and is dropped when there are none.
    learnedHeader_->layout()->setContentsMargins(0, own.isEmpty() ? 0 : 16, 0, 8);
}

void DictionaryPage::showRules(const TextMap& replacements) {
    // As with the terms, unrelated changes of the settings leave the rows alone.
    if (shownRules_ == replacements)
        return;
    shownRules_ = replacements;
    QHash<QString, RuleRow*> pool;
    for (RuleRow* row : std::as_const(rulesShown_))
        pool.insert(row->heard(), row);
    auto* column = static_cast<QVBoxLayout*>(rulesBox_->layout());
    // Takes all rows out and puts them back below in map order, so a reused row also moves to its
    // new place.
    while (QLayoutItem* item = column->takeAt(0))
        delete item;
    rulesShown_.clear();
    for (const auto& [heard, written] : replacements) {
        RuleRow* row = pool.take(heard);
        if (!row)
            row = new RuleRow(*this, heard, written);
        // A kept row may belong to a rule whose written form has changed, so the text is set for
        // reused rows too.
        row->setWritten(written);
        column->addWidget(row);
        row->show();
        rulesShown_ << row;
    }
    // What is left has no rule any more. Deletion waits for the event loop, since the row's own
    // delete button may be the one being handled.
    for (RuleRow* row : std::as_const(pool)) {
        row->hide();
        row->deleteLater();
    }
    rulesEmpty_->setVisible(replacements.empty());
    rulesBox_->setVisible(!replacements.empty());
}

void DictionaryPage::addTerm() {
    const QString term = termField_->text().trimmed();
    // Blank input leaves the field, spaces included, and shows no message.
    if (term.isEmpty() || !controller_.hasSettings())
        return;
    const Settings& settings = controller_.settings();
    // A term that is there already is not added twice. If it was learned, the save still matters:
    // it leaves the learned list and its chip moves to the own group.
    const Dictionary dictionary = dictionaryWithTerms(settings.dictionary, {term});
    // An auto-learned term that the user adds becomes the user's own.
    const std::optional<QStringList> autoTerms = settings.autoTerms.contains(term)
                                                     ? std::optional(withoutFirst(settings.autoTerms, term))
                                                     : std::nullopt;
    saveDictionary(this, controller_, dictionary, autoTerms);
    termField_->clear();
    showToast(this, localizationsOf(this).addedDictionary(term), icons::check);
}

void DictionaryPage::removeTerm(const QString& term) {
    if (!controller_.hasSettings())
        return;
    const Settings& settings = controller_.settings();
    // Taken down before the removal, as the undo needs to know whether the term was learned and
    // which heard forms led to it.
    const bool learned = settings.autoTerms.contains(term);
    const QList<TextMap::Entry> aliases = aliasesOf(settings.dictionary, term);
    Dictionary dictionary = settings.dictionary;
    dictionary.terms.removeOne(term);
    // The heard forms go with their term; otherwise they would still map to a word that is no
    // longer in the dictionary.
    for (const TextMap::Entry& entry : aliases)
        dictionary.aliases.remove(entry.first);
    // For a term that was not learned, the learned list is saved unchanged.
    saveDictionary(this, controller_, dictionary, withoutFirst(settings.autoTerms, term));

    // The undo works on the settings as they are when it is pressed, also after the page is gone.
    AppController* controller = &controller_;
    const AppLocalizations& t = localizationsOf(this);
    // A guarded pointer, since the toast's action may run after the window is destroyed; it is
    // then null instead of dangling.
    const QPointer<QWidget> shownIn(window());
    showToast(this, t.removedFromDictionary(term), {}, t.undo(),
              [controller, term, learned, aliases, shownIn] {
                  if (!controller->hasSettings())
                      return;
                  // Starting from the present settings keeps what changed in between. With [a, b,
                  // c], removing b, adding d and then undoing gives [a, c, d, b]: the term returns
                  // at the end.
                  const Settings& current = controller->settings();
                  Dictionary restored = dictionaryWithTerms(current.dictionary, {term});
                  for (const auto& [heard, written] : aliases)
                      restored.aliases.set(heard, written);
                  QStringList autoTerms = current.autoTerms;
                  if (learned)
                      autoTerms << term;
                  saveDictionary(shownIn, *controller, restored, autoTerms);
              });
}

void DictionaryPage::addReplacement() {
    const QString heard = heardField_->text().trimmed();
    const QString written = writtenField_->text().trimmed();
    // A rule needs both sides; if one is blank, both fields keep their text so the user can go on.
    if (heard.isEmpty() || written.isEmpty() || !controller_.hasSettings())
        return;
    saveDictionary(this, controller_, controller_.settings().dictionary.withReplacement(heard, written));
    heardField_->clear();
    writtenField_->clear();
    showToast(this, localizationsOf(this).willNowWrittenAs(heard, written), icons::check);
}

void DictionaryPage::removeReplacement(const QString& heard) {
    if (!controller_.hasSettings())
        return;
    Dictionary dictionary = controller_.settings().dictionary;
    // Looked up before the removal, because the undo has to restore the written form. It is empty
    // when no such rule exists, and then no message or undo is offered.
    const std::optional<QString> written = dictionary.replacements.find(heard);
    dictionary.replacements.remove(heard);
    saveDictionary(this, controller_, dictionary);
    if (!written)
        return;
    // The undo captures this pointer instead of the page, which may be gone by then. heard and
    // written are captured as copies, since the row that passed heard is on its way out.
    AppController* controller = &controller_;
    const AppLocalizations& t = localizationsOf(this);
    showToast(this, t.removedFromDictionary(heard + " → " + *written), {}, t.undo(),
              [controller, heard, written = *written, shownIn = QPointer(window())] {
                  // The settings are checked again, as time has passed since the removal.
                  if (!controller->hasSettings())
                      return;
                  // Gone by now, the rule comes back at the end of the list.
                  saveDictionary(shownIn, *controller,
                                 controller->settings().dictionary.withReplacement(heard, written));
              });
}

} // namespace tovrin
