// The first run: a welcome and a practice on which the user dictates for real, with a spoken guide clip
// per step and a language picker. It is also replayed from the About page.
#pragma once

#include "app/audio/guide_voice.h"
#include "app/core/app_controller.h"
#include "app/onboarding/try_it_panel.h"

#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;

namespace tovrin {

class IconActionButton;
class LanguagePicker;
class OnboardingCloseButton;
class PrimaryButton;
class SecondaryButton;
class StepDots;

/// Only the first two are offered; a stored resume point may name the third.
enum class OnboardingStep { welcome, practice, keyboard, mode, permissions, ring, voice, talk };
constexpr auto enumNames(OnboardingStep) {
    return std::array{"welcome", "practice", "keyboard", "mode", "permissions", "ring", "voice", "talk"};
}

/// The steps the flow offers, on the first run and the replay alike.
inline constexpr std::array onboardingSteps{OnboardingStep::welcome, OnboardingStep::practice};

/// "onb:" and a step's name; none for any other text.
std::optional<OnboardingStep> onboardingStepFromResumePoint(const std::optional<QString>& point);
QString resumePointOf(OnboardingStep step);
/// The guide's clip for the step, if it has one.
std::optional<QString> guideClipForStep(OnboardingStep step);

class OnboardingFlow : public QWidget {
    Q_OBJECT

public:
    struct Options {
        /// True when opened again from the About page: it then keeps no resume point and no end.
        bool replay = false;
        OnboardingStep initialStep = OnboardingStep::welcome;
        /// Run when the flow has finished; the replay's opener closes it here.
        std::function<void()> onClose;
        /// Asks for an API key, when turning polishing on needs one.
        std::function<void()> openKeyDialog;
        /// The local speech model's card, for the practice.
        std::function<QWidget*(ModelManager&)> modelCard;
        /// The guide's player; the system's when empty.
        GuideVoicePlayerFactory createPlayer;
    };

    static constexpr Duration guideSettleTime = 150ms;
    static constexpr int maxPageWidth = 480;
    static constexpr int narrowHeaderWidth = 560;
    static constexpr int narrowFooterWidth = 330;

    OnboardingFlow(AppController& controller, Options options, QWidget* parent = nullptr);
    ~OnboardingFlow() override;
    Q_DISABLE_COPY_MOVE(OnboardingFlow)

    /// The root gate's first run: from the stored resume point when it names an offered step.
    static Options firstRunOptions(const AppController& controller);
    /// The About page's replay, from the welcome step.
    static Options replayOptions(std::function<void()> onClose);

    OnboardingStep currentStep() const { return currentStep_; }
    bool isReplay() const { return options_.replay; }
    void goTo(OnboardingStep step);
    void next();
    void back();
    /// Ends the flow: the first run is stored as done, and the opener's close action runs.
    Task<> finish(bool playOutro);
    void selectLanguage(AppLanguage language);

    /// Null until the guide is first needed.
    GuideVoice* guide() const { return guide_.get(); }
    GuideVoicePlayer* player() const { return player_.get(); }
    /// The practice's panel while that step shows.
    TryItPanel* tryItPanel() const { return panel_; }
    QWidget* stepPage() const { return page_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    static Task<> waitForGuide(QPointer<OnboardingFlow> flow);
    static Task<> runFinish(QPointer<OnboardingFlow> flow, bool playOutro);
    static Task<> checkOutputVolume(QPointer<OnboardingFlow> flow);

    GuideVoice& guideVoice();
    void enterStep(OnboardingStep step);
    void rememberStep(const QString& point);
    void onHotkeyDown();
    void onGuideError();
    void refresh();
    void showStepPage();
    QWidget* buildStepPage(OnboardingStep step);
    void arrange();
    int position() const;
    bool isLast() const;
    QString primaryLabel() const;

    AppController& controller_;
    Options options_;
    OnboardingStep currentStep_;
    std::shared_ptr<GuideVoicePlayer> player_;
    std::unique_ptr<GuideVoice> guide_;
    bool volumeChecked_ = false;
    bool outroStarted_ = false;
    std::optional<SharedResult<>> pendingGuideStop_;

    QVBoxLayout* headerColumn_;
    QHBoxLayout* headerRow_;
    StepDots* dots_;
    LanguagePicker* picker_;
    OnboardingCloseButton* close_;
    QScrollArea* scroll_;
    QWidget* pageHolder_;
    QPointer<QWidget> page_;
    std::optional<OnboardingStep> pageStep_;
    QPointer<TryItPanel> panel_;
    SecondaryButton* back_;
    IconActionButton* backIcon_;
    SecondaryButton* keyboardLater_;
    SecondaryButton* keyboardStart_;
    PrimaryButton* next_;
};

} // namespace tovrin
