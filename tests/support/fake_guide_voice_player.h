// A clip player that makes no sound. Its user links app_audio.
#pragma once

#include "app/audio/guide_voice_player.h"

namespace tovrin::test {

class FakeGuideVoicePlayer final : public GuideVoicePlayer {
public:
    ~FakeGuideVoicePlayer() override { clipEnded_.complete(); }

    Task<> play(QString asset) override {
        co_await stop();
        played.append(asset);
        const SharedResult<> ended = clipEnded_ = {};
        setCurrentClip(asset);
        co_await (holdsClips ? ended.task() : stop());
    }

    Task<> stop() override {
        clipEnded_.complete();
        setCurrentClip(std::nullopt);
        co_return;
    }

    Task<std::optional<double>> outputVolume() override { co_return volume; }

    QStringList played;
    std::optional<double> volume;
    /// While set, a clip plays until it is stopped; otherwise it ends at once.
    bool holdsClips = false;

private:
    SharedResult<> clipEnded_;
};

} // namespace tovrin::test
