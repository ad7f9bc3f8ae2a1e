// The judge of the practice: it follows one dictation after another from the outside, shows what the
// user is saying as they say it, and tells whether the words reached the memo.
#pragma once

#include "app/core/app_controller.h"
#include "app/onboarding/live_text.h"
#include "toolkit/enum_names.h"

#include <vector>

namespace tovrin {

/// The member names end the panel's element keys.
enum class TryPhase { ready, listening, working, success, failure };
constexpr auto enumNames(TryPhase) {
    return std::array{"ready", "listening", "working", "success", "failure"};
}

enum class TryFail { cancelled, error, micSilent, noSpeech, notInMemo };
constexpr auto enumNames(TryFail) {
    return std::array{"cancelled", "error", "micSilent", "noSpeech", "notInMemo"};
}

/// What the session reads of the controller.
class TryItDictationSource {
public:
    explicit TryItDictationSource(AppController& controller) : controller_(controller) {}

    IndicatorState state() const { return controller_.dictationState(); }
    const std::optional<PipelineResult>& lastResult() const { return controller_.lastResult(); }
    std::uint64_t resultNumber() const { return controller_.resultNumber(); }
    const std::optional<QString>& lastError() const { return controller_.errorMessage(); }
    bool accessibilityTrusted() const { return controller_.accessibilityTrusted(); }

    QMetaObject::Connection listen(const QObject* owner, std::function<void()> listener) const {
        return controller_.addListener(owner, std::move(listener));
    }

private:
    AppController& controller_;
};

class TryItSession : public ChangeNotifier {
    Q_OBJECT

public:
    static constexpr Duration silentMicCheck = 1500ms;
    static constexpr Duration quietSpeechCheck = 5s;
    static constexpr Duration workingCheck = 400ms;
    static constexpr Duration workingAtLeast = 500ms;
    static constexpr Duration memoCheck = 600ms;
    /// A level below this is not speech.
    static constexpr double speechLevel = 0.2;

    struct Sources {
        TryItDictationSource dictation;
        /// Without it the level checks are skipped.
        const ValueNotifier<double>* level = nullptr;
        const ValueNotifier<std::optional<TryItTranscript>>& transcripts;
        LiveTextController& memo;
        /// The panel typed the text itself.
        std::function<void()> onLanded;
        Clock& clock;
    };

    explicit TryItSession(Sources sources);
    ~TryItSession() override { dispose(); }
    Q_DISABLE_COPY_MOVE(TryItSession)

    /// Starts watching; once, right after construction.
    void attach();
    /// Also what the pipeline awaits right before it inserts the final text.
    void removeLiveText();
    /// Stops everything; pending timers and notifications are dropped.
    void dispose();

    TryPhase phase() const { return phase_; }
    std::optional<TryFail> failure() const { return failure_; }
    std::optional<TryFail> liveHint() const { return liveHint_; }
    const std::optional<QString>& message() const { return message_; }
    double peak() const { return peak_; }
    int successCount() const { return successCount_; }
    const std::optional<PipelineResult>& lastResult() const { return lastResult_; }
    bool landedByPanel() const { return landedByPanel_; }
    bool pasteUnavailable() const { return pasteUnavailable_; }
    bool workingShown() const { return workingShown_; }
    const ValueNotifier<double>* level() const { return level_; }
    /// How many one-shot timers are pending.
    std::size_t pendingTimers() const { return timers_.size(); }
    bool isDisposed() const { return disposed_; }

private:
    void onDictationChanged();
    void onLevel();
    void onTranscript();
    void evaluate();
    void checkMemo(const PipelineResult& result);
    void succeed(const PipelineResult& result, bool landedByPanel, bool pasteUnavailable = false);
    void fail(TryFail kind, std::optional<QString> message = std::nullopt);
    void insertIntoMemo(const QString& text);
    void schedule(Duration delay, std::function<void()> action);
    void cancelTimers() { timers_.clear(); }
    void notify();

    TryItDictationSource source_;
    const ValueNotifier<double>* level_;
    const ValueNotifier<std::optional<TryItTranscript>>& transcripts_;
    LiveTextController& memo_;
    std::function<void()> onLanded_;
    Clock& clock_;
    std::vector<QMetaObject::Connection> connections_;

    TryPhase phase_ = TryPhase::ready;
    std::optional<TryFail> failure_;
    std::optional<TryFail> liveHint_;
    std::optional<QString> message_;
    double peak_ = 0;
    int successCount_ = 0;
    std::optional<PipelineResult> lastResult_;
    bool landedByPanel_ = false;
    bool pasteUnavailable_ = false;
    bool workingShown_ = false;
    std::optional<Duration> workingSince_;
    IndicatorState lastState_ = IndicatorState::idle;
    std::uint64_t resultAtStart_ = 0;
    std::optional<QString> errorSeen_;
    QString memoAtStart_;
    std::optional<TextRange> liveRange_;
    std::optional<TextRange> savedSelection_;
    std::vector<Timer> timers_;
    bool disposed_ = false;
};

} // namespace tovrin
