/*
 * Builds the page once in the constructor and from then on only writes new values into the same
 * widgets. The path from data to screen is refresh(), which runs once at the end of the
 * constructor and again whenever the controller or the managed services notify. The path back
 * starts in the callback of a dropdown or switch and ends in applySettingsFrom(), by way of
 * apply() or, for the language, withChosenLanguage(). Both paths do nothing while the controller
 * has no settings yet.
 */
#include "app/pages/about_page.h"

#include "app/backend/managed_services.h"
#include "app/core/app_controller.h"
#include "app/l10n/localizations.h"
#include "app/pages/settings_change.h"
#include "app/ui/dropdown.h"
#include "app/ui/page_scaffold.h"
#include "app/ui/setting_row.h"
#include "app/ui/settings_section.h"
#include "app/ui/text.h"
#include "app/ui/toggle_switch.h"
#include "app/ui/voice_orb.h"

#include <QBoxLayout>

namespace tovrin {
namespace {

const QString versionText = "1.0.4";

using Choice = Dropdown<QString>;

// The first string of each item is the key the dropdown hands to its callback, and refresh()
// selects by the same key from settings.appLanguage. "system" therefore has to stay a key of its
// own beside the names from nameOf().
Choice::Items languageItems(const AppLocalizations& t) {
    Choice::Items items{{"system", t.useSystemLanguage()}};
    for (const LanguageOption option : languageOptions)
        items.emplace_back(nameOf(option.language), nativeName(option.language));
    return items;
}

} // namespace

// The first rule that matches decides, so the order matters: a cloud block or a switched-off
// refiner wins over everything, then the managed service, then the user's own key.
QString aboutRouteText(const AppController& controller, const AppLocalizations& texts) {
    const QString where = texts.onTargetInline(texts.thisMac());
    // The same choice, in the same order, as the refiner that the next dictation gets.
    if (controller.cloudAiBlocked() || controller.settings().engine.refine == RefineEngineId::noop)
        return texts.privacySummaryPolishOff(where);
    // Comes before the own-key check: with openai chosen, a stored key and managed refining
    // available, the text names the managed route.
    if (controller.managed() != nullptr && managedRefineAvailable(*controller.managed()))
        return texts.privacySummaryManaged(where);
    // Both halves are needed. With openai chosen but no key stored, the function falls through to
    // the last return and reports polishing as off.
    if (controller.settings().engine.refine == RefineEngineId::openai &&
        controller.storedKeys().contains(ApiProvider::openai))
        return texts.privacySummaryOwnKey(where);
    return texts.privacySummaryPolishOff(where);
}

AboutPage::AboutPage(AppController& controller, std::function<void()> openPhone, QWidget* parent)
    : QWidget(parent), controller_(controller) {
    const AppLocalizations& t = localizationsOf(parent);

    auto* orb = new VoiceOrb(48, OrbState::idle, ColourRole::accent);
    auto* version = new QWidget;
    auto* versionLine = new QHBoxLayout(version);
    versionLine->setContentsMargins(0, 0, 0, 0);
    versionLine->setSpacing(8);
    versionLine->addWidget(new Text(captionStyle, t.version()));
    auto* number = new Text(monoStyle, versionText);
    number->setObjectName("about.version");
    versionLine->addWidget(number);
    // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks): the row owns the orb and the version
    auto* app = new SettingRow(
        {.title = t.appName(), .subtitle = t.holdAndSpeakIntro(), .trailing = version, .leading = orb});

    // Gets a title only; the subtitle is the route text, which refresh() fills in.
    route_ = new SettingRow(t.onTarget(t.thisMac()));
    route_->setObjectName("about.route");

    // The starting values here and in the controls below ("system", "dark", on, off) are what
    // shows until settings exist; refresh() then replaces them.
    language_ = new Choice(
        languageItems(t), "system",
        [this](const QString& choice) {
            if (controller_.hasSettings())
                applySettingsFrom(this, controller_, withChosenLanguage(controller_.settings(), choice));
        },
        172);
    language_->setObjectName("settings.language");

    appearance_ = new Choice(
        {{"dark", t.dark()}, {"light", t.light()}, {"system", t.appearanceSystem()}}, "dark",
        [this](const QString& choice) { apply([&](Settings& s) { s.appearance = choice; }); }, 148);
    appearance_->setObjectName("settings.appearance");

    // The switch shows the opposite of the stored flag: switching it on stores guideVoiceMuted =
    // false, and refresh() turns the flag round again for display. Both places must keep the
    // negation.
    guideVoice_ = new ToggleSwitch(
        true, [this](bool on) { apply([&](Settings& s) { s.guideVoiceMuted = !on; }); }, t.voiceGuide());
    guideVoice_->setObjectName("desktop.guideVoice");

    auto* transfer = new IconActionButton(icons::qrCode, t.sendToPhone(), std::move(openPhone));
    transfer->setObjectName("about.transfer");

    launchAtLogin_ = new ToggleSwitch(
        false, [this](bool on) { apply([&](Settings& s) { s.launchAtLogin = on; }); }, t.openAtLogin());
    launchAtLogin_->setObjectName("about.launchAtLogin");

    auto* replay = new SecondaryButton(t.replay(), [this] { Q_EMIT replayOnboardingRequested(); });
    replay->setObjectName("about.replay");

    auto* page = new PageScaffold(
        t.about(), {
                       new SettingsSection({app, route_}),
                       new SettingsSection({
                           new SettingRow(t.language(), t.languageChangeNote(), language_),
                           new SettingRow(t.appearance(), t.darkDefault(), appearance_),
                           new SettingRow(t.voiceGuide(), t.readsSetupGuideAloud(), guideVoice_),
                           new SettingRow(t.sendToPhone(), {}, transfer),
                           new SettingRow(t.openAtLogin(), t.staysInMenuBar(), launchAtLogin_),
                           new SettingRow(t.replayIntro(), t.seeHowDictationWorks(), replay),
                       }),
                   });
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(page);

    // Registered after all the widgets are created, since refresh() writes to them through the
    // member pointers.
    controller_.addListener(this, [this] { refresh(); });
    // The route follows the included usage, which the services tell of.
    if (ManagedServices* managed = controller_.managed())
        managed->addListener(this, [this] { refresh(); });
    // The listeners report later changes only, so the first values are filled in by hand.
    refresh();
}

// The edit works on the copy that copyWith() makes, not on the controller's current settings, and
// changes just the field that belongs to the control.
void AboutPage::apply(const std::function<void(Settings&)>& edit) {
    if (controller_.hasSettings())
        applySettingsFrom(this, controller_, controller_.settings().copyWith(edit));
}

void AboutPage::refresh() {
    if (!controller_.hasSettings())
        return;
    const AppLocalizations& t = localizationsOf(this);
    const Settings& settings = controller_.settings();
    // The route is worked out anew on each refresh, as it depends on the block, the service and
    // the stored keys as well as on the settings; the password note follows whichever route was
    // chosen.
    route_->setSubtitle(aboutRouteText(controller_, t) + " " + t.passwordContextNeverSent());
    language_->setValue(settings.appLanguage);
    appearance_->setValue(settings.appearance);
    guideVoice_->setValue(!settings.guideVoiceMuted);
    launchAtLogin_->setValue(settings.launchAtLogin);
}

} // namespace tovrin
