/*
 * Lets the user tie an app pattern to a tone, and lists the user's rules and the built-in ones.
 * addRule() and removeRule() make a new list and pass it to saveRules(), which applies it to the
 * settings without touching the rows. The rows follow when the owner calls refresh(), which
 * compares the rules and labels with the copies in shownRules_ and shownLabels_ and rebuilds only
 * on a difference. The tone chosen for the next rule lives in chosenTone_ and isn't saved on its
 * own.
 */
#include "app/pages/tone_rules_section.h"

#include "app/core/app_controller.h"
#include "app/l10n/localizations.h"
#include "app/pages/settings_change.h"
#include "app/ui/disclosure.h"
#include "app/ui/dropdown.h"
#include "app/ui/field_frame.h"
#include "app/ui/flow_layout.h"
#include "app/ui/settings_section.h"
#include "app/ui/term_chip.h"
#include "app/ui/text.h"
#include "app/ui/text_field.h"
#include "app/ui/widget_opacity.h"

#include <QBoxLayout>
#include <QGridLayout>

namespace tovrin {
namespace {

// Wide enough for the longest tone name of the eight languages.
constexpr int chipBoxWidth = 112;

/// Empties the layout. The widgets go later: a row may be going away in its own button's click.
void discardWidgets(QLayout& layout) {
    // takeAt() hands the item over, so it is deleted here, apart from its widget. The widget is
    // hidden first because it would otherwise stay visible until the event loop deletes it. The
    // layout may hold nothing but widgets: widget() is null for a spacer or a nested layout.
    while (QLayoutItem* item = layout.takeAt(0)) {
        item->widget()->hide();
        item->widget()->deleteLater();
        delete item;
    }
}

} // namespace

// The three known ids get a translated name, which takes precedence over the label stored in the
// profile; any other id gets the fallback.
QString toneLabel(const AppLocalizations& t, const QString& toneId, const QString& fallback) {
    using Label = QString (AppLocalizations::*)() const;
    static const std::array<std::pair<const char*, Label>, 3> labels{{
        {"command", &AppLocalizations::command},
        {"chat", &AppLocalizations::chat},
        {"formal", &AppLocalizations::formal},
    }};
    for (const auto& [id, label] : labels) {
        if (toneId == id)
            return (t.*label)();
    }
    return fallback;
}

ToneRulesSection::ToneRulesSection(AppController& controller, QWidget* parent)
    : QWidget(parent),
      controller_(controller),
      rulesBox_(new QWidget),
      inputRow_(new QWidget),
      defaultsBody_(new QWidget) {
    auto* rules = new QVBoxLayout(rulesBox_);
    rules->setContentsMargins(0, 0, 0, 0);
    rules->setSpacing(0);

    pattern_ = new TextField;
    pattern_->setObjectName("tonePattern");
    pattern_->setTextStyle(monoStyle);
    connect(pattern_, &QLineEdit::returnPressed, this, [this] { addRule(); });
    // A choice is remembered for the next rule and redrawn, but changes no settings until
    // addRule() runs.
    tone_ = new Dropdown<QString>(
        {{QString(), QString()}}, {},
        [this](const QString& id) {
            chosenTone_ = id;
            refresh();
        },
        chipBoxWidth);
    tone_->setObjectName("toneChoice");
    add_ = new IconActionButton(
        icons::add, {}, [this] { addRule(); }, true);
    add_->setObjectName("toneAdd");
    auto* input = new QHBoxLayout(inputRow_);
    input->setContentsMargins(20, 12, 12, 12);
    input->setSpacing(8);
    input->addWidget(new FieldFrame(pattern_), 1);
    input->addWidget(tone_);
    input->addWidget(add_);

    // The tone names in a column as wide as the widest of them, the patterns of each beside it.
    auto* lines = new QGridLayout(defaultsBody_);
    lines->setContentsMargins(20, 0, 20, 16);
    lines->setHorizontalSpacing(0);
    lines->setVerticalSpacing(8);
    lines->setColumnStretch(1, 1);
    defaults_ = new Disclosure({}, defaultsBody_, false);
    defaults_->setObjectName("tone.defaults");

    section_ = new SettingsSection(QString(), {rulesBox_, inputRow_, defaults_});
    section_->setObjectName("tone.section");
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(section_);
    refresh();
}

ToneRulesSection::~ToneRulesSection() = default;

void ToneRulesSection::setSectionEnabled(bool enabled) {
    section_->setRowsEnabled(enabled);
}

// The chosen tone if its profile still exists, else the first one. With the profiles "command" and
// "chat", a choice of "chat" stays, while "formal" gives "command". chosenTone_ isn't overwritten,
// so the choice returns if its profile does. The controller must have settings.
std::optional<QString> ToneRulesSection::shownTone() const {
    const QList<ToneProfile>& profiles = controller_.settings().toneRules.profiles;
    if (profiles.isEmpty())
        return std::nullopt;
    for (const ToneProfile& profile : profiles) {
        if (profile.id == chosenTone_)
            return chosenTone_;
    }
    return profiles.front().id;
}

// A rule can name a tone that has no profile; its id then serves as the label.
QString ToneRulesSection::labelOf(const QString& toneId) const {
    const std::optional<ToneProfile> profile = controller_.settings().toneRules.profile(toneId);
    return toneLabel(localizationsOf(this), toneId, profile ? profile->label : toneId);
}

void ToneRulesSection::refresh() {
    if (!controller_.hasSettings())
        return;
    const AppLocalizations& t = localizationsOf(this);
    const ToneRules& rules = controller_.settings().toneRules;
    section_->setTitle(t.perAppTone());
    section_->setSubtitle(t.toneRuleHint());
    pattern_->setPlaceholderText(t.appNameOrBundleIdHint());
    add_->setTooltip(t.addRule());
    defaults_->setTitle(t.defaultRuleCount(static_cast<int>(builtInToneRules().size())));

    // Without any tone there is nothing to choose, so no rule can be added.
    const std::optional<QString> shown = shownTone();
    Dropdown<QString>::Items items;
    QStringList labels;
    for (const ToneProfile& profile : rules.profiles) {
        const QString label = labelOf(profile.id);
        items.emplace_back(profile.id, label);
        // Joining id and label makes a change of either one count as a difference below.
        labels << profile.id + '\n' + label;
    }
    // The remove buttons carry this text as well, so a new language rebuilds the rows even if the
    // tone names read the same in both.
    labels << t.deleteRule();
    // One blank entry stands in when there are no profiles, to match the blank value passed to
    // setItems().
    if (items.empty())
        items.emplace_back(QString(), QString());
    tone_->setItems(std::move(items), shown.value_or(QString()));
    inputRow_->setEnabled(shown.has_value());
    setWidgetOpacity(*inputRow_, shown ? 1 : disabledOpacity);

    // refresh() also runs for changes that leave the rows alone, such as another tone in the
    // dropdown; skipping the rebuild then keeps the existing row widgets. built_ forces the first
    // build.
    if (!built_ || rules.userRules != shownRules_ || labels != shownLabels_) {
        // Both copies must be set before the rebuild, because rebuildRuleRows() draws from
        // shownRules_.
        shownRules_ = rules.userRules;
        shownLabels_ = labels;
        rebuildRuleRows();
        rebuildDefaults();
        built_ = true;
    }
}

void ToneRulesSection::rebuildRuleRows() {
    const AppLocalizations& t = localizationsOf(this);
    QLayout* rows = rulesBox_->layout();
    discardWidgets(*rows);
    for (qsizetype index = 0; index < shownRules_.size(); ++index) {
        const ToneRule& rule = shownRules_[index];
        auto* row = new QWidget;
        row->setObjectName("toneRule." + QString::number(index));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(20, 8, 12, 8);
        line->setSpacing(0);
        auto* pattern = new Text(monoStyle, rule.pattern);
        pattern->setWrapping(false);
        // With its own width ignored, a long pattern can't widen the row; it gets the space that
        // the arrow, chip and button leave.
        pattern->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        line->addWidget(pattern, 1, Qt::AlignVCenter);
        line->addWidget(new IconView(icons::arrowForward, 16, ColourRole::textMuted), 0, Qt::AlignVCenter);
        line->addSpacing(8);
        auto* chipBox = new QWidget;
        // The same width in each row, so the chips line up in a column however long their labels
        // are.
        chipBox->setFixedWidth(chipBoxWidth);
        auto* chipRow = new QHBoxLayout(chipBox);
        chipRow->setContentsMargins(0, 0, 0, 0);
        chipRow->addWidget(new TermChip(labelOf(rule.toneId)), 0, Qt::AlignLeft | Qt::AlignVCenter);
        line->addWidget(chipBox, 0, Qt::AlignVCenter);
        line->addSpacing(8);
        // The button keeps its position in shownRules_. That stays right because a change in the
        // rules rebuilds the rows and with them the positions.
        auto* remove = new IconActionButton(icons::close, t.deleteRule(),
                                            [this, index = static_cast<int>(index)] { removeRule(index); });
        remove->setObjectName("toneRule." + QString::number(index) + ".remove");
        line->addWidget(remove, 0, Qt::AlignVCenter);
        rows->addWidget(row);
    }
    rulesBox_->setVisible(!shownRules_.isEmpty());
}

// Groups the built-in patterns by tone, one line for each, in the order of the profiles.
void ToneRulesSection::rebuildDefaults() {
    // Relies on the constructor having given defaultsBody_ a QGridLayout; another layout there
    // would make this cast invalid.
    auto* lines = static_cast<QGridLayout*>(defaultsBody_->layout());
    discardWidgets(*lines);
    int line = 0;
    for (const ToneProfile& profile : controller_.settings().toneRules.profiles) {
        QStringList patterns;
        for (const ToneRule& rule : builtInToneRules()) {
            if (rule.toneId == profile.id)
                patterns << rule.pattern;
        }
        // A tone without built-in patterns takes no line, and as `line` advances only after a line
        // is filled, no gap is left in the numbering.
        if (patterns.isEmpty())
            continue;
        auto* label = new Text(captionStyle, labelOf(profile.id));
        label->setWrapping(false);
        // A box of 56 × 28, wider for a name that would not fit.
        auto* nameBox = new QWidget;
        nameBox->setMinimumSize(56, 28);
        auto* name = new QHBoxLayout(nameBox);
        name->setContentsMargins(0, 0, 8, 0);
        name->addWidget(label, 0, Qt::AlignLeft | Qt::AlignVCenter);
        lines->addWidget(nameBox, line, 0, Qt::AlignTop);
        auto* chips = new QWidget;
        chips->setObjectName("tone.defaults." + profile.id);
        auto* wrap = new FlowLayout(chips, 4);
        for (const QString& pattern : patterns)
            wrap->addWidget(new TermChip(pattern, {}, {}, true));
        // The chips wrap, so their height depends on the width they get; the policy tells the grid
        // to ask for it.
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        chips->setSizePolicy(policy);
        lines->addWidget(chips, line, 1);
        ++line;
    }
}

// Reached by the button and by Return in the field. The pattern is stored trimmed and in lower
// case, so "  Mail App " becomes "mail app"; one of spaces alone is ignored. The rule goes to the
// end of the list, without a search for an equal one.
void ToneRulesSection::addRule() {
    const QString pattern = pattern_->text().trimmed().toLower();
    const std::optional<QString> tone = shownTone();
    if (pattern.isEmpty() || !tone)
        return;
    QList<ToneRule> rules = controller_.settings().toneRules.userRules;
    rules.append({pattern, *tone});
    saveRules(rules);
    pattern_->clear();
}

void ToneRulesSection::removeRule(int index) {
    // Starts from the list on screen and not from the controller's, because the index was given
    // out for the rows as drawn. With three rules shown, index 1 leaves the first and the third.
    QList<ToneRule> rules = shownRules_;
    if (index < 0 || index >= rules.size())
        return;
    rules.removeAt(index);
    saveRules(rules);
}

// Replaces the user's whole list, so callers must pass the rules to keep as well. The saving isn't
// waited for, and a failure is reported by applySettingsFrom().
void ToneRulesSection::saveRules(const QList<ToneRule>& rules) {
    applySettingsFrom(this, controller_, controller_.settings().copyWith([&rules](Settings& s) {
        s.toneRules.userRules = rules;
    }));
}

} // namespace tovrin
