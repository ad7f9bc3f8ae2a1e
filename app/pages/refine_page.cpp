/*
 * Builds the rows once, mostly without texts, and leaves texts, values and visibility to
 * refresh(). A switch or the dropdown doesn't keep its choice here: it hands a changed copy of the
 * settings to applySettingsFrom(), and the page draws what the controller holds when a listener
 * fires. refresh() also runs when the managed services report a change, when the language changes
 * and when the advanced part is opened or closed.
 */
#include "app/pages/refine_page.h"

#include "app/pages/api_keys_dialog.h"

#include "app/backend/managed_services.h"
#include "app/core/app_controller.h"
#include "app/l10n/localizations.h"
#include "app/pages/settings_change.h"
#include "app/pages/tone_rules_section.h"
#include "app/ui/dropdown.h"
#include "app/ui/notice.h"
#include "app/ui/page_scaffold.h"
#include "app/ui/setting_row.h"
#include "app/ui/settings_section.h"
#include "app/ui/stacks.h"
#include "app/ui/toggle_switch.h"

#include <QBoxLayout>
#include <QEvent>

namespace tovrin {
namespace {

using LanguageCode = std::optional<QString>;

} // namespace

// The widgets that refresh() updates. The pointers own nothing, since the widgets belong to the
// page's widget tree, and they are null until the constructor has set them, so refresh() must not
// run earlier.
struct RefinePage::Parts {
    Notice* needKey;
    SettingRow* consentRow;
    ToggleSwitch* consent;
    SettingRow* polishRow;
    ToggleSwitch* polish;
    SettingRow* translateRow;
    Dropdown<LanguageCode>* translateTo;
    SecondaryButton* advanced;
    ToneRulesSection* toneRules;
    SettingsSection* byok;
};

RefinePage::RefinePage(AppController& controller, QWidget* parent)
    : QWidget(parent), controller_(controller), parts_(std::make_unique<Parts>()) {
    Parts& p = *parts_;
    // Copies the controller's settings at the time of the edit, not those from when the page was
    // built, so changes made elsewhere in between are kept. The handlers capture this helper by
    // value because it is a local of the constructor.
    const auto apply = [this](const std::function<void(Settings&)>& edit) {
        applySettingsFrom(this, controller_, controller_.settings().copyWith(edit));
    };

    p.needKey = new Notice({}, BannerTone::warning);
    p.needKey->setObjectName("refine.needKey");

    // Switching off stores "declined" instead of clearing the answer, so a refusal stays distinct
    // from a question not yet answered.
    p.consent = new ToggleSwitch(
        false, [apply](bool on) { apply([on](Settings& s) { s.aiConsent = on ? "granted" : "declined"; }); });
    p.consent->setObjectName("aiConsentSwitch");
    p.consentRow = new SettingRow({}, {}, p.consent);

    // The engine is changed as the page last read it.
    p.polish = new ToggleSwitch(false, [this](bool on) {
        applySettingsFrom(this, controller_, controller_.settings().copyWithEngine([on](EngineSettings& e) {
            e.refine = on ? RefineEngineId::openai : RefineEngineId::noop;
        }));
    });
    p.polish->setObjectName("refineSwitch");
    p.polishRow = new SettingRow({}, {}, p.polish);
    // Starts with a single entry without a code, which means no translation; refresh() puts in the
    // real list.
    p.translateTo = new Dropdown<LanguageCode>(
        {{std::nullopt, {}}}, std::nullopt,
        [apply](const LanguageCode& code) { apply([code](Settings& s) { s.translateTo = code; }); }, 148);
    p.translateTo->setObjectName("refine.translateTo");
    p.translateRow = new SettingRow({}, {}, p.translateTo);

    // showAdvanced_ belongs to the page and not to the settings, so no listener reports it and
    // refresh() has to be called here.
    p.advanced = new SecondaryButton({}, [this] {
        showAdvanced_ = !showAdvanced_;
        refresh();
    });
    p.advanced->setObjectName("refine.advanced");

    p.toneRules = new ToneRulesSection(controller_);
    p.byok = new SettingsSection(QString(), {new ApiKeysSection(controller_)});
    p.byok->setObjectName("refine.byok");

    scaffold_ = new PageScaffold({.title = {}, .banner = p.needKey},
                                 {new SettingsSection({p.consentRow}),
                                  new SettingsSection({p.polishRow, p.translateRow}), LeftAligned(p.advanced),
                                  p.toneRules, p.byok},
                                 this);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(scaffold_);

    controller_.addListener(this, [this] { refresh(); });
    // Whether the included usage can polish is told by the services, not the controller.
    if (ManagedServices* managed = controller_.managed())
        managed->addListener(this, [this] { refresh(); });
    refresh();
}

// The listeners go while parts_ still exists. The members are destroyed before QWidget deletes the
// children, and a notification in between would send refresh() to a parts_ that is gone.
RefinePage::~RefinePage() {
    controller_.disconnect(this);
    if (ManagedServices* managed = controller_.managed())
        managed->disconnect(this);
}

ToneRulesSection* RefinePage::toneRules() const {
    return parts_->toneRules;
}

SettingsSection* RefinePage::keySection() const {
    return parts_->byok;
}

void RefinePage::refresh() {
    // Until settings are loaded the texts stay empty; a later notification fills them.
    if (!controller_.hasSettings())
        return;
    Parts& p = *parts_;
    const AppLocalizations& t = localizationsOf(this);
    const Settings& settings = controller_.settings();
    // Any engine other than noop counts as on, while the switch itself writes openai or noop.
    const bool polishing = settings.engine.refine != RefineEngineId::noop;

    scaffold_->setTitle(t.polish());
    scaffold_->setSubtitle(t.cleansUpBeforeInsert());

    const bool managedCanPolish = controller_.managed() && managedRefineAvailable(*controller_.managed());
    // Shown only while polishing is on, since with it off no key is used. The controller is told
    // whether the included usage can do the work and decides whether a key is needed.
    p.needKey->setVisible(polishing && controller_.openAiKeyNeeded(managedCanPolish));
    // Without a backend there is no included usage to have used up.
    p.needKey->setText(controller_.managed() ? t.monthlyUsageUsedUp() : t.addOpenaiKey());

    p.consentRow->setTitle(t.sendAiFeaturesOpenai());
    p.consentRow->setSubtitle(settings.aiConsentGranted() ? t.dataSentToOpenAi() : t.nothingSentToOpenAi());
    p.consent->setLabel(t.sendAiFeaturesOpenai());
    p.consent->setValue(settings.aiConsentGranted());

    p.polishRow->setTitle(t.polishText());
    p.polishRow->setSubtitle(polishing ? t.polishDescription() : t.polishOffNote());
    p.polish->setLabel(t.polishText());
    p.polish->setValue(polishing);
    p.translateRow->setTitle(t.translateInto());
    p.translateRow->setSubtitle(t.translateIntoDescription());
    // The target keeps its stored value while polishing is off; the row is just disabled.
    p.translateRow->setEnabled(polishing);
    // Rebuilt on each refresh, so the first entry follows the language of the app; the others
    // carry the language's name as the stored code and its native name as the label.
    Dropdown<LanguageCode>::Items languages{{std::nullopt, t.doNotTranslate()}};
    for (const LanguageOption option : languageOptions)
        languages.emplace_back(QString(nameOf(option.language)), nativeName(option.language));
    p.translateTo->setItems(std::move(languages), settings.translateTo);

    p.advanced->setLabel(showAdvanced_ ? t.hideAdvanced() : t.advanced());
    p.advanced->setIcon(showAdvanced_ ? icons::expandLess : icons::expandMore);
    p.toneRules->setVisible(showAdvanced_);
    p.toneRules->setSectionEnabled(polishing);
    // The section registers no listener of its own and depends on this call for new rules and a
    // new language, also while it is hidden.
    p.toneRules->refresh();
    p.byok->setTitle(t.myOpenaiKeyAdvanced());
    p.byok->setVisible(showAdvanced_);
}

// A change of language doesn't come through the controller, so the texts are read again here.
void RefinePage::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        refresh();
    QWidget::changeEvent(event);
}

} // namespace tovrin
