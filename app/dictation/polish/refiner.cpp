/*
 * Sets the bounds within which a polish runs. PolishRunner tests for cancellation, reports the
 * start and then awaits the inner refiner under a limit that grows with the transcript.
 * guardPolishResult bounds the length of an answer and is called by the refiner that gets it, not
 * by the runner.
 */
#include "app/dictation/polish/refiner.h"

#include "toolkit/text.h"

#include <algorithm>

namespace tovrin {

Task<QString> NoRefiner::refine(QString transcript, DictationContext /*context*/, ToneProfile /*tone*/,
                                Dictionary /*dictionary*/) {
    co_return transcript;
}

bool polishes(const std::shared_ptr<Refiner>& refiner) {
    // Looks at the outermost object only: a PolishRunner around a NoRefiner counts as polishing,
    // so ask before wrapping.
    return refiner && !dynamic_cast<const NoRefiner*>(refiner.get());
}

PolishRunner::PolishRunner(std::shared_ptr<Refiner> refiner, std::function<void()> onStart,
                           std::function<bool()> isCancelled, Clock& clock)
    : refiner_(std::move(refiner)),
      onStart_(std::move(onStart)),
      isCancelled_(std::move(isCancelled)),
      clock_(clock) {}

Task<QString> PolishRunner::refine(QString transcript, DictationContext context, ToneProfile tone,
                                   Dictionary dictionary) {
    // Asked once, before onStart_, so a cancelled request never reports a start. A later
    // cancellation isn't noticed here.
    if (isCancelled_())
        throw RefineCancelled();
    onStart_();
    co_return co_await withTimeout(clock_, polishTimeout(transcript),
                                   refiner_->refine(transcript, context, tone, dictionary));
}

Duration polishTimeout(const QString& transcript) {
    // 200 code points give 4 s + 3 s = 7 s; the cap of 60 s applies from 3,734 on.
    return std::min<Duration>(4s + 15ms * codePointCount(transcript), 60s);
}

QString guardPolishResult(const QString& source, const QString& polished, bool translating) {
    const QString spoken = source.trimmed();
    // For 10 spoken code points the limit is 50, or 90 when translating. The constant 30 gives
    // very short transcripts room to grow. An answer that is too short, even empty, passes.
    const qsizetype limit = codePointCount(spoken) * (translating ? 6 : 2) + 30;
    return codePointCount(polished) > limit ? spoken : polished;
}

} // namespace tovrin
