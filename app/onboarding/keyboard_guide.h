// A silent, looping picture of a phone's settings that shows how to turn on the voice keyboard and allow
// it full access, with a numbered caption per step.
#pragma once

#include "app/ui/palette.h"
#include "toolkit/clock.h"

#include <QPointF>
#include <QWidget>

#include <optional>

namespace tovrin {

class AppLocalizations;

/// The phone whose settings the guide imitates; only the first is shown.
enum class KbGuidePlatform { ios, android };
enum class KbOverlay { alert };

/// The phone's own wording of its settings, per language.
struct KbGuideStrings {
    QString settings, apps, microphone, speechRecognition, keyboards, allowFullAccess, fullAccessQuestion,
        allow, dontAllow;
    QString androidSettings, androidSystem, androidKeyboard, androidOnScreenKeyboard, androidAttention,
        androidImeWarning, androidRebootNote, androidCancel, androidOk, androidChooseInputMethod;

    /// English for a code that is not one of the eight.
    static const KbGuideStrings& of(const QString& languageCode);
};

/// What the mock shows at one moment.
struct KbGuideFrame {
    double screenTransition = 0;
    QPointF finger;
    double tapVisibility = 0;
    double tapPulse = 0;
    bool keyboardsRowHighlighted = false;
    double firstToggle = 0;
    double secondToggle = 0;
    double secondRowReveal = 0;
    double alertOpacity = 0;
    std::optional<KbOverlay> overlay;
    int stepIndex = 0;
    double checkProgress = 0;
    double fade = 1;
};

class KbGuideScript {
public:
    static constexpr double loopSeconds = 9;
    static constexpr double stillSeconds = 2.4;
    static constexpr std::array stillTimes{1.15, 2.6, 3.7, 5.0, 7.0};

    explicit KbGuideScript(KbGuidePlatform platform) : platform_(platform) {}

    static QString shortName(const QString& languageCode);
    static QString longName(const QString& languageCode);
    QStringList captions(const AppLocalizations& t, const QString& languageCode) const;
    QString breadcrumb(const KbGuideFrame& frame, const QString& languageCode) const;
    /// For t modulo the loop.
    static KbGuideFrame frameAt(double t);
    /// The time the picture shows when the loop has run `elapsed` seconds.
    static double shownTime(double elapsed, bool reducedMotion);

private:
    KbGuidePlatform platform_;
};

/// The drawing: 300 × 400 scaled into its box.
class KbGuidePhone : public QWidget {
    Q_OBJECT

public:
    KbGuidePhone(KbGuidePlatform platform, QWidget* parent = nullptr);

    void setTime(double seconds);
    double time() const { return time_; }
    const KbGuideFrame& frame() const { return frame_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width * 4 / 3; }
    QSize sizeHint() const override { return {300, 400}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    KbGuidePlatform platform_;
    double time_ = 0;
    KbGuideFrame frame_;
};

/// The animation, keyed "kb.motion": its own ticker drives the phone while it is shown.
class KeyboardSetupAnimation : public QWidget {
    Q_OBJECT

public:
    explicit KeyboardSetupAnimation(KbGuidePlatform platform, QWidget* parent = nullptr);

    KbGuidePhone* phone() const { return phone_; }
    bool ticking() const { return static_cast<bool>(ticker_); }
    /// Stops the ticker and shows the picture at `elapsed` seconds, for stills.
    void showAt(double elapsed);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    KbGuidePhone* phone_;
    Timer ticker_;
    bool frozen_ = false;
};

/// The keyboard step's content: the animation, centred, at most 360 wide.
class KeyboardGuide : public QWidget {
    Q_OBJECT

public:
    explicit KeyboardGuide(KbGuidePlatform platform, QWidget* parent = nullptr);

    KeyboardSetupAnimation* animation() const { return animation_; }

private:
    KeyboardSetupAnimation* animation_;
};

} // namespace tovrin
