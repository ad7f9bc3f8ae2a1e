/*
 * Tracks which guide clip is current and plays it when the voice is audible, telling listeners
 * about changes. Language and availability start from the same option but are set separately
 * later, so neither setter updates the other.
 */
#include "app/audio/guide_voice.h"

#include "app/audio/voice_catalogue.h"

namespace tovrin {

bool isGuideVoiceAvailable(LanguageOption option) {
    return guideVoiceLanguage(option) == nameOf(option.language);
}

GuideVoice::GuideVoice(GuideVoicePlayer& player, QString voiceId, LanguageOption interfaceLanguage,
                       bool muted)
    : player_(player),
      voiceId_(std::move(voiceId)),
      language_(guideVoiceLanguage(interfaceLanguage)),
      available_(isGuideVoiceAvailable(interfaceLanguage)),
      muted_(muted) {}

void GuideVoice::play(const QString& clip) {
    // Set and announced before the audible check, so listeners learn of the clip even when it
    // isn't played.
    currentClip_ = clip;
    notifyListeners();
    if (isAudible())
        spawn(player_.play(clipPath(clip)));
}

QString GuideVoice::clipPath(const QString& clip) const {
    return guideClipAssetPath(language_, voiceId_, clip);
}

void GuideVoice::setLanguage(const QString& code) {
    // Affects the paths of later clips; one already playing goes on.
    if (std::exchange(language_, code) != code)
        notifyListeners();
}

void GuideVoice::setAvailable(bool available) {
    if (std::exchange(available_, available) == available)
        return;
    if (!available)
        spawn(stop());
    notifyListeners();
}

} // namespace tovrin
