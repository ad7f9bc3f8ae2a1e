/*
 * Shows the voices as cards and turns clicks into new engine settings or sample playback. A choice
 * leaves through onChanged_ as a changed copy of engine_; the picker keeps its own copy as it is
 * until setEngine brings the new settings back and refresh redraws the cards. Playback takes a
 * similar way: togglePreview asks the player, and the player's current clip then triggers refresh.
 * settingsVoicePicker closes the first loop by saving through the controller and listening to it.
 */
#include "app/pages/voice_picker.h"

#include "app/audio/guide_voice_player.h"
#include "app/core/app_controller.h"
#include "app/l10n/localizations.h"
#include "app/pages/settings_change.h"
#include "app/ui/disclosure.h"
#include "app/ui/segmented_toggle.h"
#include "app/ui/staggered_entrance.h"
#include "app/ui/term_chip.h"
#include "app/ui/text.h"
#include "app/ui/toast.h"

#include <QBoxLayout>

namespace tovrin {
namespace {

/// Every voice that is not a default, of either gender, in catalogue order.
std::vector<Voice> allOtherVoices() {
    // Holds both genders, because the picker makes its cards once and refresh then hides those of
    // the gender not shown.
    std::vector<Voice> voices;
    for (const VoiceGender gender : enumValues<VoiceGender>())
        for (const Voice& voice : otherVoicesFor(gender))
            voices.push_back(voice);
    return voices;
}

} // namespace

// The card has no voice yet: name, tagline and object names stay empty until setVoice is called.
VoiceCard::VoiceCard(bool prominent, std::function<void()> onSelect, std::function<void()> onPlay,
                     QWidget* parent)
    : ChoiceCard(prominent ? 20 : 16, parent), dot_(new SelectionDot(false, this)) {
    const AppLocalizations& t = localizationsOf(parent);
    auto* row = new QHBoxLayout(this);
    const int padding = prominent ? 20 : 14;
    row->setContentsMargins(16, padding, 12, padding);
    row->setSpacing(12);
    row->addWidget(dot_, 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    auto* nameLine = new QHBoxLayout;
    nameLine->setSpacing(8);
    name_ = new Text(prominent ? rowTitleStyle : labelStyle, {}, this);
    name_->setWrapping(false);
    if (prominent)
        name_->setStyle([](const AppPalette& palette) {
            TextStyle style = rowTitleStyle(palette);
            style.size = 16;
            style.weight = 600;
            return style;
        });
    nameLine->addWidget(name_);
    badge_ = new TermChip(t.defaultLabel(), {}, {}, true, this);
    nameLine->addWidget(badge_);
    nameLine->addStretch(1);
    column->addLayout(nameLine);
    tagline_ = new Text(captionStyle, {}, this);
    column->addWidget(tagline_);
    row->addLayout(column, 1);

    preview_ = new SecondaryButton(t.play(), std::move(onPlay), icons::playArrow, this);
    row->addWidget(preview_, 0, Qt::AlignVCenter);
    connect(this, &QAbstractButton::clicked, this, std::move(onSelect));
}

// May be called again with the card's own voice(), as refresh does, to renew the texts in the
// current language. The argument can therefore refer to voice_ itself, so don't clear that field
// before reading it.
void VoiceCard::setVoice(const Voice& voice) {
    const AppLocalizations& t = localizationsOf(this);
    voice_ = voice;
    setObjectName("voice.card." + voice.id);
    preview_->setObjectName("voice.preview." + voice.id);
    const QString name = voiceDisplayName(t.languageOption(), voice.id);
    const QString tagline = voiceTagline(voice, t);
    name_->setText(name);
    tagline_->setText(tagline);
    tagline_->setVisible(!tagline.isEmpty());
    badge_->setVisible(voice.isDefault);
    setAccessibleName(name + ", " + tagline);
}

void VoiceCard::setSelected(bool selected) {
    ChoiceCard::setSelected(selected);
    dot_->setSelected(selected);
}

// The button names what a click will do next, so a playing sample shows Stop.
void VoiceCard::setPlaying(bool playing) {
    const AppLocalizations& t = localizationsOf(this);
    preview_->setLabel(playing ? t.stop() : t.play());
    preview_->setIcon(playing ? icons::stop : icons::playArrow);
}

VoicePicker::VoicePicker(const EngineSettings& engine, std::function<void(EngineSettings)> onChanged,
                         GuideVoicePlayer& player, QWidget* parent)
    : QWidget(parent), engine_(engine), onChanged_(std::move(onChanged)) {
    const AppLocalizations& t = localizationsOf(parent);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    gender_ = new SegmentedToggle<VoiceGender>(
        {{VoiceGender::female, t.female()}, {VoiceGender::male, t.male()}}, VoiceGender::female,
        [this](VoiceGender gender) { selectGender(gender); }, this);
    gender_->setEqualWidths();
    // The index pairs the toggle's options with enumValues, so the options above must stand in the
    // enum's order; otherwise a button would carry the other gender's object name.
    for (int index = 0; index < gender_->count(); ++index)
        gender_->option(index)->setObjectName(
            QString("voice.gender.") + nameOf(enumValues<VoiceGender>()[static_cast<std::size_t>(index)]));
    column->addWidget(gender_);

    // Both callbacks ask the card for its voice at the time of the click, since refresh gives this
    // card another voice when the gender changes. The cards in the list below keep one voice for
    // life and can capture it.
    defaultCard_ = new VoiceCard(
        true, [this] { selectVoice(defaultCard_->voice()); },
        [this] { togglePreview(defaultCard_->voice()); }, this);
    column->addWidget(defaultCard_);

    // In the picker from the start, so that its cards find the page's language.
    auto* list = new QWidget(this);
    auto* listColumn = new QVBoxLayout(list);
    listColumn->setContentsMargins(0, 4, 0, 0);
    listColumn->setSpacing(8);
    onlyVoice_ = new Text(captionStyle, {}, list);
    onlyVoice_->setObjectName("voice.onlyVoice");
    listColumn->addWidget(onlyVoice_);
    int index = 0;
    for (const Voice& voice : allOtherVoices()) {
        auto* card = new VoiceCard(
            false, [this, voice] { selectVoice(voice); }, [this, voice] { togglePreview(voice); }, list);
        card->setVoice(voice);
        others_.push_back(card);
        listColumn->addWidget(new StaggeredEntrance(card, index++, list));
    }
    // Starts open when the saved voice is one from this list, so that the selected card is in
    // sight. Later changes of the settings leave it as the user has it.
    more_ = new Disclosure(t.moreVoices(), list, !callVoiceOf(engine).isDefault, this);
    more_->headerButton()->setObjectName("voice.more");
    column->addWidget(more_);

    // Has to come after the widgets are made, because setPlayer ends in refresh, which uses the
    // toggle, the cards, the list title and the note.
    setPlayer(player);
    refresh();
}

bool VoicePicker::expanded() const {
    return more_->isOpen();
}

void VoicePicker::setEngine(const EngineSettings& engine) {
    engine_ = engine;
    refresh();
}

// Drops the connections to the former player first, so that its clips and errors no longer reach
// this picker. Passing the same player again changes nothing.
void VoicePicker::setPlayer(GuideVoicePlayer& player) {
    if (player_ == &player)
        return;
    for (const QMetaObject::Connection& connection : playerConnections_)
        disconnect(connection);
    playerConnections_.clear();
    player_ = &player;
    playerConnections_.push_back(player.currentClip().addListener(this, [this] { refresh(); }));
    playerConnections_.push_back(connect(&player, &GuideVoicePlayer::errors, this, [this] {
        showToast(this, localizationsOf(this).couldNotPlaySound(), icons::volumeOff);
    }));
    refresh();
}

LanguageOption VoicePicker::sampleLanguage() const {
    return localizationsOf(this).languageOption();
}

// A voice counts as playing when the player's clip is its sample in the language shown now.
// Without a player nothing is playing.
bool VoicePicker::isPlaying(const Voice& voice) const {
    return player_ && player_->currentClip().value() == voiceSamplePath(voice, sampleLanguage());
}

// Derives the whole display from engine_ and the player, keeping no selection of its own. With a
// male voice that is not the default, the toggle goes to male, the top card shows the male default
// unselected, and the card in the list is selected.
void VoicePicker::refresh() {
    const AppLocalizations& t = localizationsOf(this);
    const Voice current = callVoiceOf(engine_);
    const VoiceGender gender = current.gender;
    gender_->setValue(gender);
    defaultCard_->setVoice(defaultVoiceFor(gender));
    defaultCard_->setSelected(current.id == defaultCard_->voice().id);
    defaultCard_->setPlaying(isPlaying(defaultCard_->voice()));

    const std::vector<Voice> others = otherVoicesFor(gender);
    // With three other voices the title ends in 3. With none it has no number, and the note below
    // becomes visible in place of cards.
    more_->setTitle(others.empty() ? t.moreVoices()
                                   : QString("%1  %2").arg(t.moreVoices()).arg(others.size()));
    onlyVoice_->setText(t.onlyMaleVoice(voiceDisplayName(t.languageOption(), defaultVoiceFor(gender).id)));
    onlyVoice_->setVisible(others.empty());
    for (VoiceCard* card : others_) {
        card->setVoice(card->voice());
        // Hides the entrance wrapper around the card, not just the card, so that the layout leaves
        // no gap for it.
        card->parentWidget()->setVisible(card->voice().gender == gender);
        card->setSelected(current.id == card->voice().id);
        card->setPlaying(isPlaying(card->voice()));
    }
}

// A default voice is stored as an empty callVoice, leaving the gender to name it; another voice is
// stored by its id. The argument may refer to a card's own voice, which a refresh set off by
// onChanged_ can rewrite, so read nothing from it after that call.
void VoicePicker::selectVoice(const Voice& voice) {
    onChanged_(engine_.copyWith([&](EngineSettings& engine) {
        engine.voiceGender = voice.gender;
        engine.callVoice = voice.isDefault ? QString() : voice.id;
    }));
}

void VoicePicker::togglePreview(const Voice& voice) {
    if (!player_)
        return;
    if (isPlaying(voice))
        spawn(player_->stop());
    else
        spawn(player_->play(voiceSamplePath(voice, sampleLanguage())));
}

// Choosing a gender always means its default voice. A click on the gender already shown does
// nothing if its default is in use, but goes back to that default from another voice of the same
// gender.
void VoicePicker::selectGender(VoiceGender gender) {
    const Voice current = callVoiceOf(engine_);
    if (gender == current.gender && current.isDefault)
        return;
    onChanged_(engine_.copyWith([&](EngineSettings& engine) {
        engine.voiceGender = gender;
        engine.callVoice = QString();
    }));
    if (player_)
        spawn(player_->play(voiceSamplePath(defaultVoiceFor(gender), sampleLanguage())));
}

// Until settings are loaded the picker shows default engine settings, and choices made then are
// not saved. The callbacks hold the controller by reference, so it must outlive the picker.
VoicePicker* settingsVoicePicker(AppController& controller, GuideVoicePlayer& player, QWidget* parent) {
    const EngineSettings engine = controller.hasSettings() ? controller.settings().engine : EngineSettings();
    auto* picker = new VoicePicker(
        engine,
        [&controller, place = QPointer(parent)](const EngineSettings& changed) {
            if (controller.hasSettings())
                applySettingsFrom(place, controller, controller.settings().copyWith([&](Settings& settings) {
                    // Replaces just the engine part of the settings as they stand at the time of
                    // the choice, so changes made elsewhere since the picker was built are kept.
                    settings.engine = changed;
                }));
        },
        player, parent);
    controller.addListener(picker, [&controller, picker] {
        if (controller.hasSettings())
            picker->setEngine(controller.settings().engine);
    });
    return picker;
}

} // namespace tovrin
