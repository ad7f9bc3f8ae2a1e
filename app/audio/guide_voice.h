// The voice that talks a newcomer through the first run.
#pragma once

#include "app/audio/guide_voice_player.h"
#include "app/l10n/app_language.h"

namespace tovrin {

/// Whether the guide's clips are spoken in this language.
bool isGuideVoiceAvailable(LanguageOption option);

class GuideVoice : public ChangeNotifier {
public:
    /// Starts out in the interface's language. The player must outlive the guide.
    GuideVoice(GuideVoicePlayer& player, QString voiceId, LanguageOption interfaceLanguage, bool muted);

    /// Notes the clip, and starts it when the guide is audible.
    void play(const QString& clip);
    Task<> stop() { return player_.stop(); }
    QString clipPath(const QString& clip) const;

    void setLanguage(const QString& code);
    /// A guide that becomes unavailable falls silent.
    void setAvailable(bool available);

    const QString& language() const { return language_; }
    /// Neither muted nor unavailable.
    bool isAudible() const { return available_ && !muted_; }
    /// The name of the last clip asked for.
    const std::optional<QString>& currentClip() const { return currentClip_; }

private:
    GuideVoicePlayer& player_;
    QString voiceId_;
    QString language_;
    bool available_;
    bool muted_;
    std::optional<QString> currentClip_;
};

} // namespace tovrin
