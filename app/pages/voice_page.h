// The voice page: the voice the product talks in, with samples to listen to.
#pragma once

#include "app/audio/guide_voice_player.h"

#include <QWidget>

#include <memory>

namespace tovrin {

class AppController;
class VoicePicker;

class VoicePage : public QWidget {
    Q_OBJECT

public:
    /// `makePlayer` gives the page its own player for the samples, which goes with the page.
    explicit VoicePage(AppController& controller,
                       const GuideVoicePlayerFactory& makePlayer = createGuideVoicePlayer,
                       QWidget* parent = nullptr);

    VoicePicker* picker() const { return picker_; }

private:
    std::shared_ptr<GuideVoicePlayer> player_;
    VoicePicker* picker_;
};

} // namespace tovrin
