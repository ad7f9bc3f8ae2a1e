// Dictation into the program's own test field, and what the try-it practice sees while it listens.
#include "app/core/app_controller.h"

namespace tovrin {
namespace {

// Runs a dictation whose text is returned to the program's own field instead of being pasted, and
// feeds the practice with live text. ownFieldMode_ spans the whole dictation: it is set before the
// start and cleared once the start fails or the stop or cancel has ended. While it is set, the
// hold key is ignored and stopDictation keeps no history.
constexpr Duration previewPeriod = 1200ms;

} // namespace

Task<bool> AppController::startFieldDictation(DictationContext context) {
    const auto refused = [this] { return ownFieldMode_ || isDictating(); };
    if (refused())
        co_return false;
    co_return co_await pendingChain_.run([this, context, refused]() -> Task<bool> {
        // Asked again, because a job ahead in the chain may have begun a dictation while this one
        // waited.
        if (refused())
            co_return false;
        // Set before the start, because runStart reads it to decide whether a missing engine opens
        // the settings window.
        ownFieldMode_ = true;
        bool started = false;
        try {
            co_await startDictation(context);
            // startDictation returns normally even when it was refused or failed, so success has
            // to be read from the state it left.
            started = dictationState_ == IndicatorState::recording && recordingPipeline_;
        } catch (...) {
            ownFieldMode_ = false;
            throw;
        }
        if (!started)
            ownFieldMode_ = false;
        co_return started;
    });
}

Task<std::optional<PipelineResult>> AppController::stopOwnFieldDictation() {
    if (!ownFieldMode_)
        co_return std::nullopt;
    const auto cleared = qScopeGuard([this] { ownFieldMode_ = false; });
    co_return co_await stopDictation(false);
}

Task<bool> AppController::cancelOwnFieldDictation() {
    if (!ownFieldMode_)
        co_return false;
    const auto cleared = qScopeGuard([this] { ownFieldMode_ = false; });
    co_return co_await cancelDictation();
}

void AppController::schedulePreview(const std::shared_ptr<DictationPipeline>& pipeline) {
    stopPreview();
    if (!tryItHook || !pipeline->offersPreview())
        return;
    // The weak pointer keeps the timer from holding a finished pipeline alive. Ticks are skipped
    // while a preview is running: one that starts at 1200 ms and takes 3000 ms misses the ticks at
    // 2400 and 3600, and the next starts at 4800.
    previewTimer_ = clock_.every(previewPeriod, [this, weak = std::weak_ptr(pipeline)] {
        const std::shared_ptr<DictationPipeline> watched = weak.lock();
        if (previewBusy_ || !watched || recordingPipeline_ != watched || !tryItHook)
            return;
        previewBusy_ = true;
        spawn(runPreview(watched));
    });
}

Task<> AppController::runPreview(std::shared_ptr<DictationPipeline> pipeline) {
    try {
        const std::optional<QString> text = co_await pipeline->previewTranscript();
        // A preview that comes after the recording ended or changed belongs to nothing shown.
        if (text && recordingPipeline_ == pipeline && tryItHook)
            tryItTranscript.set(TryItTranscript{*text, true});
    } catch (const std::exception& error) {
        log("미리보기 실패: " + errorText(error));
    }
    // Also reached after a logged failure; left set, the flag would block further previews.
    previewBusy_ = false;
}

void AppController::stopPreview() {
    previewTimer_.cancel();
}

void AppController::publishRawTranscript(const QString& text) {
    if (tryItHook)
        tryItTranscript.set(TryItTranscript{text, false});
}

Task<> AppController::beforePaste() const {
    if (tryItHook) {
        const auto removeLiveText = tryItHook;
        co_await removeLiveText();
    }
}

} // namespace tovrin
