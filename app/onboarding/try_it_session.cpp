/*
 * Follows one dictation attempt after another and judges whether its words reached the memo. The
 * start of a recording takes snapshots of the memo, the result number and the error; transcripts
 * then appear as live text; the end leads to evaluate, which compares with the snapshots and
 * finishes in succeed or fail, at once or by way of checkMemo. Nothing is tracked before attach,
 * and dispose ends it. Delayed steps go through schedule, so that cancelTimers can drop them when
 * the dictation moves on.
 */
#include "app/onboarding/try_it_session.h"

#include "toolkit/console.h"

#include <QGuiApplication>

namespace tovrin {
namespace {

QString truth(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString lifecycleName() {
    switch (QGuiApplication::applicationState()) {
    case Qt::ApplicationActive: return "resumed";
    case Qt::ApplicationInactive: return "inactive";
    case Qt::ApplicationHidden: return "hidden";
    case Qt::ApplicationSuspended: return "paused";
    }
    return "null";
}

// Ranges are half open, so end may equal length: with length 5, {5, 5} is the caret at the end and
// valid, while {2, 6} and {-1, -1} are not.
bool isValid(const TextRange& range, qsizetype length) {
    return range.start >= 0 && range.end >= 0 && range.start <= range.end && range.end <= length;
}

} // namespace

TryItSession::TryItSession(Sources sources)
    : source_(sources.dictation),
      level_(sources.level),
      transcripts_(sources.transcripts),
      memo_(sources.memo),
      onLanded_(std::move(sources.onLanded)),
      clock_(sources.clock) {}

// The snapshots come before the connections, so a result or error from before the session is not
// taken for a new one.
void TryItSession::attach() {
    lastState_ = source_.state();
    errorSeen_ = source_.lastError();
    resultAtStart_ = source_.resultNumber();
    connections_.push_back(source_.listen(this, [this] { onDictationChanged(); }));
    if (level_)
        connections_.push_back(level_->addListener(this, [this] { onLevel(); }));
    connections_.push_back(transcripts_.addListener(this, [this] { onTranscript(); }));
}

// A second call does nothing. disposed_ is set first, so notify and a timer action still on its
// way stop there.
void TryItSession::dispose() {
    if (std::exchange(disposed_, true))
        return;
    cancelTimers();
    for (const QMetaObject::Connection& connection : connections_)
        disconnect(connection);
    connections_.clear();
}

void TryItSession::notify() {
    if (!disposed_)
        notifyListeners();
}

void TryItSession::schedule(Duration delay, std::function<void()> action) {
    timers_.push_back(clock_.after(delay, [this, action = std::move(action)] {
        if (disposed_)
            return;
        // The action may cancel the timers, and with them this very call.
        const std::function<void()> run = action;
        run();
    }));
}

void TryItSession::onDictationChanged() {
    const IndicatorState state = source_.state();
    if (state != lastState_) {
        lastState_ = state;
        switch (state) {
        case IndicatorState::recording:
            // The order counts: a memo check left from the last attempt is dropped first, and the
            // live text goes before memoAtStart_ is read. Otherwise its later removal would look
            // like a change of the memo in checkMemo.
            cancelTimers();
            removeLiveText();
            resultAtStart_ = source_.resultNumber();
            errorSeen_ = source_.lastError();
            memoAtStart_ = memo_.text();
            peak_ = 0;
            liveHint_.reset();
            failure_.reset();
            message_.reset();
            workingShown_ = false;
            phase_ = TryPhase::listening;
            if (level_) {
                // The two checks exclude each other: a peak of 0 means no signal at all, a peak
                // above 0 but under speechLevel means sound that is too quiet for speech.
                schedule(silentMicCheck, [this] {
                    if (phase_ == TryPhase::listening && peak_ <= 0) {
                        liveHint_ = TryFail::micSilent;
                        notify();
                    }
                });
                schedule(quietSpeechCheck, [this] {
                    if (phase_ == TryPhase::listening && peak_ > 0 && peak_ < speechLevel) {
                        liveHint_ = TryFail::noSpeech;
                        notify();
                    }
                });
            }
            notify();
            return;
        case IndicatorState::processing:
            cancelTimers();
            liveHint_.reset();
            phase_ = TryPhase::working;
            // Work that ends before this delay never shows the working status, so a short job
            // causes no flicker.
            schedule(workingCheck, [this] {
                if (phase_ == TryPhase::working) {
                    workingShown_ = true;
                    workingSince_ = clock_.monotonic();
                    notify();
                }
            });
            notify();
            return;
        default:
            // The recording or processing is over. A further state change while the memo check is
            // pending comes here too, drops that check and runs evaluate again, which starts the
            // wait afresh.
            if (phase_ != TryPhase::working && phase_ != TryPhase::listening)
                return;
            cancelTimers();
            // Once shown, the working status stays for at least half a second.
            const Duration delay = !workingShown_ || !workingSince_
                                       ? Duration::zero()
                                       : workingAtLeast - (clock_.monotonic() - *workingSince_);
            // Shown for 200 ms, the status stays another 300; shown for 700, the difference is
            // -200 and the attempt is judged now.
            if (delay < 1us)
                evaluate();
            else
                schedule(delay, [this] { evaluate(); });
            return;
        }
    }
    // Reached only when the state did not change, since each case above returns. The working phase
    // is left out below because evaluate looks at the error itself.
    if (state == IndicatorState::idle) {
        const std::optional<QString>& error = source_.lastError();
        // Failures without a recording, such as a start that was refused.
        if (error && error != errorSeen_ && phase_ != TryPhase::working) {
            errorSeen_ = error;
            fail(TryFail::error, error);
        }
    }
}

void TryItSession::onLevel() {
    if (phase_ != TryPhase::listening)
        return;
    const double level = level_->value();
    // Within an attempt peak_ only rises. The silent-microphone hint goes with the first level
    // above 0, the quiet one only at speechLevel.
    if (level <= peak_)
        return;
    peak_ = level;
    if (liveHint_ && (level >= speechLevel || (liveHint_ == TryFail::micSilent && level > 0))) {
        liveHint_.reset();
        notify();
    }
}

// Each transcript replaces the one before it, within liveRange_. With "ab" and the caret at 1,
// "xy" gives "axyb" and the range {1, 3}; a following "xyz" gives "axyzb" and {1, 4}. Selected
// text is kept, as the first insertion goes in at the selection's start.
void TryItSession::onTranscript() {
    const std::optional<TryItTranscript>& transcript = transcripts_.value();
    if (!transcript || (phase_ != TryPhase::listening && phase_ != TryPhase::working))
        return;
    const QString spoken = transcript->text.trimmed();
    if (spoken.isEmpty())
        return;
    QString text = memo_.text();
    TextRange replaced;
    // A range past the end means the memo has become shorter since, so a new insertion point is
    // taken.
    if (!liveRange_ || liveRange_->end > text.size()) {
        const TextRange selection = memo_.selection();
        savedSelection_ = selection;
        const int at =
            selection.start < 0 || selection.end < 0 ? static_cast<int>(text.size()) : selection.start;
        replaced = {at, at};
    } else {
        replaced = *liveRange_;
    }
    text.replace(replaced.start, replaced.end - replaced.start, spoken);
    liveRange_ = TextRange{replaced.start, replaced.start + static_cast<int>(spoken.size())};
    memo_.setValue(text, {liveRange_->end, liveRange_->end});
    memo_.setLive(liveRange_, transcript->isPreview);
}

// Undoes onTranscript: "axyzb" with {1, 4} becomes "ab" again. If the memo is now too short for
// the range, its text is left as it is. liveRange_ is cleared first, so a second call does
// nothing.
void TryItSession::removeLiveText() {
    if (!liveRange_)
        return;
    const TextRange range = *std::exchange(liveRange_, std::nullopt);
    QString text = memo_.text();
    if (text.size() >= range.end) {
        text.remove(range.start, range.end - range.start);
        // Checked against the text after the removal, because edits in between may have put the
        // saved selection out of range.
        const TextRange selection = savedSelection_ && isValid(*savedSelection_, text.size())
                                        ? *savedSelection_
                                        : TextRange{range.start, range.start};
        memo_.setValue(text, selection);
    }
    savedSelection_.reset();
    memo_.setLive(std::nullopt);
}

void TryItSession::evaluate() {
    workingShown_ = false;
    workingSince_.reset();
    removeLiveText();
    // An unchanged number means this attempt brought no result; the last one belongs to an earlier
    // attempt and must not be judged again.
    const std::optional<PipelineResult> result =
        source_.resultNumber() != resultAtStart_ ? source_.lastResult() : std::nullopt;
    const std::optional<QString> error = source_.lastError();
    if (result && result->cancelReason) {
        printLine("tryit: 취소 " + nameOf(*result->cancelReason));
        fail(level_ && peak_ <= 0 ? TryFail::micSilent : TryFail::cancelled);
        return;
    }
    if (result && !result->text.trimmed().isEmpty()) {
        printLine("tryit: pasteReady=" + truth(source_.accessibilityTrusted()) +
                  " pasted=" + truth(result->pasted) + " focus=" + truth(memo_.hasFocus()) +
                  " peak=" + QString::number(peak_, 'f', 2));
        // Without the accessibility permission no paste is waited for and the text is inserted
        // here. Otherwise the paste gets the time of memoCheck to arrive, and the phase stays at
        // working meanwhile.
        if (!source_.accessibilityTrusted()) {
            insertIntoMemo(result->text);
            succeed(*result, true, true);
        } else {
            phase_ = TryPhase::working;
            schedule(memoCheck, [this, kept = *result] { checkMemo(kept); });
        }
        return;
    }
    if (error && error != errorSeen_) {
        errorSeen_ = error;
        fail(TryFail::error, error);
    } else {
        // A peak of 0 tells of silence only with a level source; without one peak_ stays 0
        // whatever was said.
        fail(level_ && peak_ <= 0 ? TryFail::micSilent : TryFail::noSpeech);
    }
}

// Any change since the recording began counts as the paste having arrived. An unchanged memo with
// focus gets the text inserted here; without focus the attempt fails, yet its result is kept in
// lastResult_.
void TryItSession::checkMemo(const PipelineResult& result) {
    const bool changed = memo_.text() != memoAtStart_;
    printLine("tryit: memoChanged=" + truth(changed) + " focus=" + truth(memo_.hasFocus()) +
              " lifecycle=" + lifecycleName());
    if (changed) {
        succeed(result, false);
    } else if (memo_.hasFocus()) {
        insertIntoMemo(result.text);
        succeed(result, true);
    } else {
        lastResult_ = result;
        fail(TryFail::notInMemo);
    }
}

// The fields are complete before notify, as listeners read them at once. pasteUnavailable_ is
// never true without landedByPanel_.
void TryItSession::succeed(const PipelineResult& result, bool landedByPanel, bool pasteUnavailable) {
    lastResult_ = result;
    landedByPanel_ = landedByPanel;
    pasteUnavailable_ = landedByPanel && pasteUnavailable;
    failure_.reset();
    phase_ = TryPhase::success;
    ++successCount_;
    if (landedByPanel && onLanded_)
        onLanded_();
    notify();
}

// successCount_ and lastResult_ stay as they were, so earlier successes still count after a
// failure.
void TryItSession::fail(TryFail kind, std::optional<QString> message) {
    failure_ = kind;
    message_ = std::move(message);
    phase_ = TryPhase::failure;
    notify();
}

// Unlike the live text, this replaces the selection. An invalid one means appending: with "hello"
// and {-1, -1}, "abc" goes in at 5 and the caret ends at 8.
void TryItSession::insertIntoMemo(const QString& text) {
    QString memo = memo_.text();
    const TextRange selection = memo_.selection();
    const TextRange at = isValid(selection, memo.size())
                             ? selection
                             : TextRange{static_cast<int>(memo.size()), static_cast<int>(memo.size())};
    memo.replace(at.start, at.end - at.start, text);
    const int caret = at.start + static_cast<int>(text.size());
    memo_.setValue(memo, {caret, caret});
}

} // namespace tovrin
