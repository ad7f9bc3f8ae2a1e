#include "app/pages/voice_page.h"

#include "app/core/app_controller.h"
#include "app/l10n/localizations.h"
#include "app/pages/voice_picker.h"
#include "app/ui/layout.h"

#include <QBoxLayout>

#include <utility>

namespace tovrin {

VoicePage::VoicePage(AppController& controller, GuideVoicePlayerFactory makePlayer, QWidget* parent)
    : QWidget(parent), controller_(controller), player_(makePlayer()) {
    const AppLocalizations& t = localizationsOf(parent);
    const EngineSettings engine = controller.hasSettings() ? controller.settings().engine : EngineSettings();
    picker_ = new VoicePicker(
        engine,
        [this](EngineSettings changed) {
            if (controller_.hasSettings())
                spawn(controller_.applySettings(
                    controller_.settings().copyWith([&](Settings& settings) { settings.engine = changed; })));
        },
        *player_, this);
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
    controller_.addListener(this, [this] {
        if (picker_ && controller_.hasSettings())
            picker_->setEngine(controller_.settings().engine);
    });
}

// The picker goes before the player it listens to.
VoicePage::~VoicePage() {
    delete std::exchange(picker_, nullptr);
}

} // namespace tovrin
