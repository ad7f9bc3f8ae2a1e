/*
 * Runs one child process per clip and gives it up when another clip, a stop or the audio focus
 * cuts in. Each play makes a fresh claim, and endPlayback drops it, which tells a suspended play
 * that its turn is over. That is why play checks its turn after it has waited or notified, before
 * it touches the members again.
 */
#include "app/audio/guide_voice_player.h"

#include "toolkit/console.h"

#include <QPointer>
#include <QRegularExpression>

namespace tovrin {
namespace {

QString copyNameOf(QString asset) {
    static const QRegularExpression unsafe("[^A-Za-z0-9_.-]");
    return "brisko-clip-" + asset.replace(unsafe, "_");
}

} // namespace

Task<> SystemGuideVoicePlayer::play(QString asset) {
    endPlayback();
    claim_ = std::make_shared<AudioFocusClaim>(focus_, [this] { return stop(); });
    // Expires at the next play or stop, and with the player itself.
    const std::weak_ptr<AudioFocusClaim> turn = claim_;
    setCurrentClip(std::nullopt);
    // Listeners told of the change may have called play or stop, and claim_ would then no longer
    // be this call's.
    if (turn.expired())
        co_return;
    // A refused claim plays nothing and reports nothing.
    if (!claim_->acquire()) {
        claim_.reset();
        co_return;
    }

    std::optional<QString> failure;
    try {
        const ChildProcess player = co_await assets_.start(asset, copyNameOf(asset));
        // This process never reached running_, so endPlayback could not end it.
        if (turn.expired()) {
            player.terminate();
            co_return;
        }
        running_ = player;
        setCurrentClip(asset);
        co_await playedToEnd(player);
    } catch (const std::exception& error) {
        failure = errorText(error);
    }
    if (turn.expired())
        co_return;

    // Stopping notifies listeners, and one of them may destroy the player.
    const QPointer self(this);
    co_await stop();
    if (failure && self) {
        printLine("소리 재생 실패 " + asset + ": " + *failure);
        Q_EMIT errors(asset);
    }
}

Task<> SystemGuideVoicePlayer::stop() {
    endPlayback();
    setCurrentClip(std::nullopt);
    co_return;
}

void SystemGuideVoicePlayer::endPlayback() {
    // Dropped before the process ends, so that the play waiting on it wakes to an expired turn.
    claim_.reset();
    if (const auto player = std::exchange(running_, std::nullopt))
        player->terminate();
}

std::shared_ptr<GuideVoicePlayer> createGuideVoicePlayer() {
    return std::make_shared<SystemGuideVoicePlayer>();
}

Task<> playToEnd(std::shared_ptr<GuideVoicePlayer> player, QString asset) {
    co_await player->play(asset);
    // The parameter would otherwise live as long as the task is kept.
    player.reset();
}

} // namespace tovrin
