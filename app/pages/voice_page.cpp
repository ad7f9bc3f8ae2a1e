#include "app/pages/voice_page.h"

#include "app/l10n/localizations.h"
#include "app/pages/voice_picker.h"
#include "app/ui/layout.h"

#include <QBoxLayout>

namespace tovrin {

VoicePage::VoicePage(AppController& controller, GuideVoicePlayerFactory makePlayer, QWidget* parent)
    : QWidget(parent), player_(makePlayer()) {
    const AppLocalizations& t = localizationsOf(parent);
    picker_ = settingsVoicePicker(controller, *player_, this);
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
