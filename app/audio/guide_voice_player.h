// Plays spoken clips, one at a time: the guide's lines and the voices' samples.
#pragma once

#include "app/audio/asset_player.h"
#include "app/audio/audio_focus.h"
#include "toolkit/notifier.h"

namespace tovrin {

/// Destroying a player stops its clip.
class GuideVoicePlayer : public QObject {
    Q_OBJECT

public:
    /// Replaces what is playing. Ends when the clip has ended, was stopped or failed; never fails itself.
    virtual Task<> play(QString asset) = 0;
    virtual Task<> stop() = 0;

    /// The asset that is audible now.
    const ValueNotifier<std::optional<QString>>& currentClip() const { return currentClip_; }
    /// From 0 to 1; none when the player can't tell.
    virtual Task<std::optional<double>> outputVolume() = 0;

Q_SIGNALS:
    /// The asset could not be played.
    void errors(const QString& asset);

protected:
    void setCurrentClip(std::optional<QString> asset) { currentClip_.set(std::move(asset)); }

private:
    ValueNotifier<std::optional<QString>> currentClip_;
};

/// Holds the audio while it plays, so the start of a recording stops it.
class SystemGuideVoicePlayer final : public GuideVoicePlayer {
public:
    explicit SystemGuideVoicePlayer(ProcessStarter startPlayer = startProcess,
                                    AudioFocus& focus = AudioFocus::instance())
        : assets_(std::move(startPlayer)), focus_(focus) {}
    ~SystemGuideVoicePlayer() override { endPlayback(); }

    Task<> play(QString asset) override;
    Task<> stop() override;
    Task<std::optional<double>> outputVolume() override { co_return std::nullopt; }

private:
    void endPlayback();

    AssetPlayer assets_;
    AudioFocus& focus_;
    /// Shared with nobody: a `play` under way watches it to learn that it has been overtaken.
    std::shared_ptr<AudioFocusClaim> claim_;
    std::optional<ChildProcess> running_;
};

std::shared_ptr<GuideVoicePlayer> createGuideVoicePlayer();
/// How screens come by their players, so that tests can give them silent ones.
using GuideVoicePlayerFactory = std::function<std::shared_ptr<GuideVoicePlayer>()>;

/// Keeps the player alive until the clip ends, for one that outlasts its screen.
Task<> playToEnd(std::shared_ptr<GuideVoicePlayer> player, QString asset);

} // namespace tovrin
