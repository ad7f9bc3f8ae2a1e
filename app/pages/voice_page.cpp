/*
 * Builds the voice page by laying out a single picker, which does the choosing and the playing of
 * samples, inside a titled section.
 */
#include "app/pages/voice_page.h"

#include "app/l10n/localizations.h"
#include "app/pages/voice_picker.h"
#include "app/ui/page_scaffold.h"
#include "app/ui/settings_section.h"

#include <QBoxLayout>

namespace tovrin {

// The player must be declared before the picker, which is handed a reference to it. On destruction
// the page lets go of player_ before QWidget deletes the picker, so the picker holds it weakly.
VoicePage::VoicePage(AppController& controller, const GuideVoicePlayerFactory& makePlayer, QWidget* parent)
    : QWidget(parent), player_(makePlayer()), picker_(settingsVoicePicker(controller, *player_, this)) {
    const AppLocalizations& t = localizationsOf(parent);
    auto* row = new QWidget;
    auto* padding = new QVBoxLayout(row);
    padding->setContentsMargins(16, 16, 16, 16);
    padding->addWidget(picker_);
    auto* page = new PageScaffold(
        {.title = t.voice(), .subtitle = t.voiceDescription()},
        {
            new SettingsSection({.title = t.talkVoice(), .subtitle = t.talkVoiceDescription()}, {row}),
        });
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(page);
}

} // namespace tovrin
