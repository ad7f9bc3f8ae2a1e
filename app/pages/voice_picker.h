// The choice of the voice the product talks in: by gender, then the gender's default voice or one of
// the others, each with a sample to listen to. The voice page and the agents page both show it.
#pragma once

#include "app/audio/voice_catalogue.h"
#include "app/ui/surfaces.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

namespace tovrin {

class AppController;
class Disclosure;
class GuideVoicePlayer;
class SecondaryButton;
class SelectionDot;
class TermChip;
class Text;
template <typename T>
class SegmentedToggle;

/// One voice: its name, a "Default" badge for a default voice, its tagline and a Play or Stop button.
/// The whole card selects the voice.
class VoiceCard : public ChoiceCard {
    Q_OBJECT

public:
    VoiceCard(bool prominent, std::function<void()> onSelect, std::function<void()> onPlay,
              QWidget* parent = nullptr);

    void setVoice(const Voice& voice);
    void setSelected(bool selected);
    void setPlaying(bool playing);
    const Voice& voice() const { return voice_; }

private:
    Voice voice_;
    SelectionDot* dot_;
    Text* name_;
    TermChip* badge_;
    Text* tagline_;
    SecondaryButton* preview_;
};

class VoicePicker : public QWidget {
    Q_OBJECT

public:
    /// `onChanged` gets the whole new engine settings, once for each choice. A player that goes first
    /// leaves the picker silent.
    VoicePicker(const EngineSettings& engine, std::function<void(EngineSettings)> onChanged,
                GuideVoicePlayer& player, QWidget* parent = nullptr);

    /// The settings as they are now; the picker shows them and keeps its list open or closed.
    void setEngine(const EngineSettings& engine);
    void setPlayer(GuideVoicePlayer& player);
    bool expanded() const;

private:
    void selectVoice(const Voice& voice);
    void togglePreview(const Voice& voice);
    void selectGender(VoiceGender gender);
    void refresh();
    LanguageOption sampleLanguage() const;
    bool isPlaying(const Voice& voice) const;

    EngineSettings engine_;
    std::function<void(EngineSettings)> onChanged_;
    QPointer<GuideVoicePlayer> player_;
    std::vector<QMetaObject::Connection> playerConnections_;

    SegmentedToggle<VoiceGender>* gender_;
    VoiceCard* defaultCard_;
    Disclosure* more_;
    Text* onlyVoice_;
    std::vector<VoiceCard*> others_;
};

/// The picker over the controller's settings, as the voice and agents pages show it: it follows every
/// change of them and saves each choice through the controller, without waiting for the save.
VoicePicker* settingsVoicePicker(AppController& controller, GuideVoicePlayer& player, QWidget* parent);

} // namespace tovrin
