/*
 * Shows a short sequence of step pages between a header and a footer, with a spoken clip for steps
 * that have one. A move sets the current step, refreshes labels and page from it, then stores the
 * resume point and starts or stops the clip. Controller notifications run the same refresh, so
 * changed settings reach the screen without a rebuilt page. Pressing the hotkey stops the guide,
 * and a hook set on the controller makes a recording wait for that stop. The coroutines hold the
 * flow by guarded pointer, because it may be deleted while they are suspended.
 */
#include "app/onboarding/onboarding_flow.h"

#include "app/audio/voice_catalogue.h"
#include "app/l10n/localizations.h"
#include "app/onboarding/keyboard_guide.h"
#include "app/onboarding/onboarding_parts.h"
#include "app/pages/settings_change.h"
#include "app/ui/buttons.h"
#include "app/ui/shell_frame.h"
#include "app/ui/toast.h"
#include "app/ui/vertical_scroll.h"
#include "app/ui/voice_orb.h"
#include "app/ui/widget_opacity.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tovrin {
namespace {

constexpr Icon chevronLeftIcon{0xe5cb};
constexpr Icon volumeDownIcon{0xe04d};
constexpr Icon volumeOffIcon{0xe04f};
constexpr QLatin1StringView resumePrefix("onb:");
/// Below this output volume the user is told to turn it up.
constexpr double lowVolume = 0.1;

/// The controller's hook, recognisable as this flow's own.
struct FlowHook {
    // A named type, unlike a lambda, can be found again inside the controller's std::function,
    // which is how the destructor tells whether the hook is still its own.
    QPointer<OnboardingFlow> flow;
    std::function<Task<>(QPointer<OnboardingFlow>)> wait;

    // Once the flow is deleted the guarded pointer is null, and the wait returns at once.
    Task<> operator()() const { return wait(flow); }
};

/// The step's place in the flow; none for a step it does not offer.
std::optional<std::size_t> placeOf(OnboardingStep step) {
    for (std::size_t index = 0; index < onboardingSteps.size(); ++index) {
        if (onboardingSteps.at(index) == step)
            return index;
    }
    return std::nullopt;
}

bool isOffered(OnboardingStep step) {
    return placeOf(step).has_value();
}

/// Fades a new step page in while it slides from 2 % of its width to its place.
class StepEntrance : public QObject {
public:
    // Being a child of the page, the animation dies with it when the step changes midway. In a
    // holder 480 wide the page starts about 10 pixels to the right, and at an eased fraction of
    // 0.5 it is 5 pixels away.
    StepEntrance(QWidget& page, QWidget& holder)
        : QObject(&page),
          page_(page),
          run_(
              componentMotion,
              [this, &holder](double fraction) {
                  const double shown = easeOut(fraction);
                  setWidgetOpacity(page_, std::max(0.0001, shown));
                  page_.move(static_cast<int>(std::lround((1 - shown) * 0.02 * holder.width())), page_.y());
              },
              [this] { setWidgetOpacity(page_, 1); }) {
        if (reducedMotion()) {
            setWidgetOpacity(page_, 1);
            return;
        }
        // Set before the run starts, so that the page does not show at full strength first.
        setWidgetOpacity(page_, 0.0001);
        run_.start();
    }

private:
    QWidget& page_;
    Progress run_;
};

/// The page that was left, as it last looked, fading out while it slides 2 % of its width to the right.
/// It is a picture, so that the page itself, its hooks and timers go at once.
class StepExit : public QLabel {
public:
    // The label belongs to the holder rather than the page, so it survives the page's deletion,
    // and it deletes itself when the run ends.
    StepExit(QWidget& page, QWidget& holder)
        : QLabel(&holder),
          from_(page.geometry()),
          run_(
              componentMotion,
              [this, &holder](double fraction) {
                  const double left = easeOut(fraction);
                  setWidgetOpacity(*this, std::max(0.0001, 1 - left));
                  move(from_.x() + static_cast<int>(std::lround(left * 0.02 * holder.width())), from_.y());
              },
              [this] { deleteLater(); }) {
        setObjectName("onb.leaving");
        // The fading picture lies in the same area as the new page and must not take its clicks.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The grab has to happen while the page still exists; the caller deletes it right after
        // this constructor.
        setPixmap(page.grab());
        setGeometry(from_);
        lower();
        show();
        run_.start();
    }

private:
    QRect from_;
    Progress run_;
};

/// The scrolled content: as tall as its width makes it, so that wrapping text never forces a scroll bar.
class ScrollCanvas : public QWidget {
public:
    // A zero minimum lets the scroll area make the canvas narrower than its contents would ask
    // for; the height then follows from the width.
    QSize minimumSizeHint() const override { return {0, 0}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return layout()->totalHeightForWidth(width); }
};

} // namespace

std::optional<OnboardingStep> onboardingStepFromResumePoint(const std::optional<QString>& point) {
    if (!point || !point->startsWith(resumePrefix))
        return std::nullopt;
    const QString name = point->mid(resumePrefix.size());
    // "onb:practice" gives the practice step, while "onb:mode" gives none, since just these three
    // names are accepted. The result may still be a step the flow does not offer, so callers have
    // to check.
    for (const OnboardingStep step :
         {OnboardingStep::welcome, OnboardingStep::practice, OnboardingStep::keyboard}) {
        if (nameOf(step) == name)
            return step;
    }
    return std::nullopt;
}

QString resumePointOf(OnboardingStep step) {
    return resumePrefix + nameOf(step);
}

// A step without a clip, such as the welcome, gives none, and entering it silences the guide.
std::optional<QString> guideClipForStep(OnboardingStep step) {
    switch (step) {
    case OnboardingStep::practice: return "practice_desktop";
    case OnboardingStep::keyboard: return "keyboard_ios";
    default: return std::nullopt;
    }
}

OnboardingFlow::Options OnboardingFlow::firstRunOptions(const AppController& controller) {
    Options options;
    // Without loaded settings, or with a resume point that cannot be read, the run begins at the
    // welcome step.
    options.initialStep = onboardingStepFromResumePoint(
                              controller.hasSettings() ? controller.settings().resumeAt : std::nullopt)
                              .value_or(OnboardingStep::welcome);
    return options;
}

OnboardingFlow::Options OnboardingFlow::replayOptions(std::function<void()> onClose) {
    Options options;
    options.replay = true;
    options.initialStep = OnboardingStep::welcome;
    options.onClose = std::move(onClose);
    return options;
}

// The step is read from the member options, which are declared earlier and so already hold the
// moved value. The texts start empty; the refresh at the end of the constructor fills them in.
OnboardingFlow::OnboardingFlow(AppController& controller, Options options, QWidget* parent)
    : QWidget(parent),
      controller_(controller),
      options_(std::move(options)),
      currentStep_(options_.initialStep),
      headerColumn_(new QVBoxLayout),
      headerRow_(new QHBoxLayout),
      dots_(new StepDots(static_cast<int>(onboardingSteps.size()), 0)),
      picker_(
          new LanguagePicker(AppLanguage::en, [this](AppLanguage language) { selectLanguage(language); })),
      close_(new OnboardingCloseButton({}, [this] { spawn(finish(false)); })),
      scroll_(new QScrollArea),
      pageHolder_(new QWidget),
      back_(new SecondaryButton(
          {}, [this] { back(); }, chevronLeftIcon)),
      backIcon_(new IconActionButton(
          chevronLeftIcon, {}, [this] { back(); }, true)),
      keyboardLater_(new SecondaryButton({}, [this] { next(); })),
      keyboardStart_(new SecondaryButton({}, [this] { spawn(finish(false)); })),
      next_(new PrimaryButton({}, [this] { next(); })) {
    setObjectName("onboarding");
    back_->setObjectName("onb.back");
    // Both back buttons share one name because arrange shows at most one of them at a time.
    backIcon_->setObjectName("onb.back");
    keyboardLater_->setObjectName("onb.kbLater");
    keyboardStart_->setObjectName("onb.keyboardStart");
    next_->setObjectName("onb.next");

    // Header: dots, space, picker, close; the dots go under the rest when narrow.
    auto* header = new QWidget;
    header->setLayout(headerColumn_);
    headerColumn_->setContentsMargins(24, 16, 24, 0);
    headerColumn_->setSpacing(4);
    auto* rowBox = new QWidget;
    rowBox->setFixedHeight(44);
    rowBox->setLayout(headerRow_);
    headerRow_->setContentsMargins(0, 0, 0, 0);
    headerRow_->setSpacing(8);
    headerRow_->addWidget(dots_, 0, Qt::AlignVCenter);
    headerRow_->addStretch(1);
    headerRow_->addWidget(picker_, 0, Qt::AlignVCenter);
    headerRow_->addWidget(close_, 0, Qt::AlignVCenter);
    headerColumn_->addWidget(rowBox);

    // Content: the step page, at most 480 wide, at the top centre.
    scroll_->setObjectName("onb.content");
    makeVerticalScroll(*scroll_);
    auto* canvas = new ScrollCanvas;
    auto* canvasRow = new QHBoxLayout(canvas);
    canvasRow->setContentsMargins(24, 8, 24, 24);
    canvasRow->addStretch(1);
    pageHolder_->setMaximumWidth(maxPageWidth);
    pageHolder_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The stretch of 100 against 1 on either side gives the page nearly the whole width until it
    // reaches its maximum; beyond that the two side stretches share the rest and centre it.
    canvasRow->addWidget(pageHolder_, 100, Qt::AlignTop);
    canvasRow->addStretch(1);
    new QVBoxLayout(pageHolder_);
    pageHolder_->layout()->setContentsMargins(0, 0, 0, 0);
    scroll_->setWidget(canvas);
    canvas->setAutoFillBackground(false);

    // Footer: back, space, the step's own choice, the primary button.
    auto* footer = new QWidget;
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(24, 12, 24, 20);
    footerRow->setSpacing(0);
    footerRow->addWidget(back_);
    footerRow->addWidget(backIcon_);
    footerRow->addStretch(1);
    footerRow->addWidget(keyboardLater_);
    footerRow->addWidget(keyboardStart_);
    footerRow->addSpacing(8);
    footerRow->addWidget(next_);

    auto* content = new QWidget;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new ShellFrame(content));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header);
    column->addWidget(scroll_, 1);
    column->addWidget(footer);

    // The gate hands the flow the focus: Return goes on, and the practice gives it to its memo.
    setFocusProxy(next_);
    controller_.hotkeyDown.addListener(this, [this] { onHotkeyDown(); });
    // The controller keeps this hook until someone replaces it, so the destructor has to take it
    // out again.
    controller_.beforeRecording = FlowHook{this, &OnboardingFlow::waitForGuide};
    // A stored "onb:keyboard" is a readable resume point but not an offered step, so the flow
    // starts at the first one instead.
    if (!isOffered(currentStep_))
        currentStep_ = onboardingSteps.front();
    controller_.addListener(this, [this] { refresh(); });
    // The listener is already registered here, and the step is final, so the resume point and the
    // clip belong to the page that refresh then builds.
    enterStep(currentStep_);
    refresh();
}

OnboardingFlow::~OnboardingFlow() {
    // The hook is cleared just when it still belongs to this flow; one that another flow has set
    // in the meantime stays in place.
    if (const FlowHook* hook = controller_.beforeRecording.target<FlowHook>(); hook && hook->flow == this)
        controller_.beforeRecording = nullptr;
    // The practice goes first: its hook and timers must not outlive the screen.
    delete page_;
    // The guide was built on a reference to the player, so it goes first.
    guide_.reset();
    // Once the closing clip has started the player is not stopped, so the clip can play on after
    // the screen has gone.
    if (player_ && !outroStarted_)
        spawn(player_->stop());
    player_.reset();
}

// Creates the player and the guide on first use, in that order because the guide takes the player
// by reference. The stored mute setting counts on a replay alone; a first run starts unmuted.
GuideVoice& OnboardingFlow::guideVoice() {
    if (!guide_) {
        player_ = options_.createPlayer ? options_.createPlayer() : createGuideVoicePlayer();
        connect(player_.get(), &GuideVoicePlayer::errors, this, [this] { onGuideError(); });
        const Settings& settings = controller_.settings();
        guide_ = std::make_unique<GuideVoice>(*player_, guideVoiceIdOf(settings.engine),
                                              resolveLanguageSetting(settings.appLanguage),
                                              options_.replay && settings.guideVoiceMuted);
    }
    return *guide_;
}

void OnboardingFlow::enterStep(OnboardingStep step) {
    rememberStep(resumePointOf(step));
    GuideVoice& guide = guideVoice();
    if (const std::optional<QString> clip = guideClipForStep(step)) {
        guide.play(*clip);
        // The output volume is looked at once per flow, and not while the guide is inaudible, when
        // a low volume would not matter.
        if (guide.isAudible() && !volumeChecked_)
            spawn(checkOutputVolume(this));
    } else {
        // Ends the clip of the step just left.
        spawn(guide.stop());
    }
}

void OnboardingFlow::rememberStep(const QString& point) {
    // A replay leaves the stored point alone, and an unchanged point causes no write.
    if (options_.replay || controller_.settings().resumeAt == point)
        return;
    // After the frame, and only if nothing has moved on meanwhile.
    post([flow = QPointer(this), point] {
        // The window may be hidden yet: the point is kept all the same.
        if (!flow || flow->outroStarted_)
            return;
        AppController& controller = flow->controller_;
        // Checked again because the step may have changed since the post. If the user goes from
        // welcome to practice before this runs, "onb:welcome" no longer matches the current step
        // and is dropped.
        if (controller.settings().resumeAt == point || resumePointOf(flow->currentStep_) != point)
            return;
        spawn(controller.applySettings(
            controller.settings().copyWith([point](Settings& next) { next.resumeAt = point; })));
    });
}

void OnboardingFlow::goTo(OnboardingStep step) {
    if (!isOffered(step))
        return;
    // The step is set first because refresh picks the page from it, and the posted resume point is
    // compared with it.
    currentStep_ = step;
    refresh();
    enterStep(step);
}

void OnboardingFlow::next() {
    // A step that is not offered leads to the first.
    const std::optional<std::size_t> at = placeOf(currentStep_);
    // With two steps offered, place 0 leads to 1, while place 1 gives 2, which equals the size and
    // finishes the flow with the outro.
    const std::size_t following = at ? *at + 1 : 0;
    if (following < onboardingSteps.size())
        goTo(onboardingSteps.at(following));
    else
        spawn(finish(true));
}

void OnboardingFlow::back() {
    if (const std::optional<std::size_t> at = placeOf(currentStep_); at && *at > 0)
        goTo(onboardingSteps.at(*at - 1));
}

Task<> OnboardingFlow::finish(bool playOutro) {
    return runFinish(this, playOutro);
}

// Static, with a guarded pointer instead of this, since the flow may be deleted at either wait.
// The flow must exist on entry; the controller has to outlive the whole run.
Task<> OnboardingFlow::runFinish(QPointer<OnboardingFlow> flow, bool playOutro) {
    const bool firstRun = !flow->options_.replay;
    AppController& controller = flow->controller_;
    if (playOutro && firstRun) {
        // Set before the clip starts, as it tells the destructor not to stop the player and a
        // posted resume point not to be written.
        flow->outroStarted_ = true;
        GuideVoice& guide = flow->guideVoice();
        if (guide.isAudible())
            spawn(playToEnd(flow->player_, guide.clipPath("done")));
    } else {
        // Here the stop is awaited, so the close action does not run while the guide is still
        // stopping. The flow may have gone during that wait, in which case nothing is stored and
        // nothing is closed.
        co_await flow->guideVoice().stop();
        if (!flow)
            co_return;
    }
    // Copied out before the settings are stored, because that change may lead to the flow's
    // deletion; from here on the flow is not touched.
    const std::function<void()> onClose = flow->options_.onClose;
    if (firstRun) {
        co_await controller.applySettings(controller.settings().copyWith([](Settings& next) {
            // Both fields change in one step, so the stored settings do not say "done" while still
            // naming a place to resume.
            next.onboardingDone = true;
            next.resumeAt.reset();
        }));
    }
    if (onClose)
        onClose();
}

void OnboardingFlow::selectLanguage(AppLanguage language) {
    const QString code = nameOf(language);
    // The guide speaks Korean and English. For another language it is set to English but marked
    // unavailable, and its clip is stopped below.
    const bool spoken = language == AppLanguage::ko || language == AppLanguage::en;
    GuideVoice& guide = guideVoice();
    guide.setLanguage(spoken ? code : "en");
    guide.setAvailable(spoken);
    // The choice sets the dictation language and the app's own language together.
    applySettingsFrom(this, controller_, controller_.settings().copyWith([code](Settings& next) {
        next.language = code;
        next.appLanguage = code;
    }));
    // The current step's clip starts again so that it is heard in the new language, which is why
    // the guide's language is set first.
    const std::optional<QString> clip = guideClipForStep(currentStep_);
    if (!clip || !spoken)
        spawn(guide.stop());
    else
        guide.play(*clip);
}

void OnboardingFlow::onHotkeyDown() {
    // The listener also runs on release, when the value is false. A guide that exists implies a
    // player, since the player is created first.
    if (!controller_.hotkeyDown.value() || !guide_)
        return;
    // Read before the stop, which may clear the current clip.
    const bool hadClip = player_->currentClip().value().has_value();
    SharedResult<> stopping(guide_->stop());
    // The running stop is kept for waitForGuide to await. If nothing was playing it is left empty,
    // and the recording starts without the settling delay.
    pendingGuideStop_ = hadClip ? std::optional(stopping) : std::nullopt;
}

Task<> OnboardingFlow::waitForGuide(QPointer<OnboardingFlow> flow) {
    if (!flow)
        co_return;
    // Taking the value out means that one stop delays one recording; the next does not wait on an
    // old result.
    const std::optional<SharedResult<>> pending = std::exchange(flow->pendingGuideStop_, std::nullopt);
    // With no stop under way and no clip playing there is no sound to wait for.
    if (!pending && (!flow->player_ || !flow->player_->currentClip().value()))
        co_return;
    // Fetched before the first wait, because the flow may be gone by the time the delay is needed.
    Clock& clock = flow->controller_.clock();
    if (pending)
        co_await *pending;
    else
        co_await flow->guide_->stop();
    // The player's last sound must not reach the microphone.
    co_await clock.delay(guideSettleTime);
}

Task<> OnboardingFlow::checkOutputVolume(QPointer<OnboardingFlow> flow) {
    // Marked before the wait, so that entering another step meanwhile does not start a second
    // check. The local shared pointer keeps the player alive until the answer arrives.
    flow->volumeChecked_ = true;
    const std::shared_ptr<GuideVoicePlayer> player = flow->player_;
    const std::optional<double> volume = co_await player->outputVolume();
    // A reading of 0.05 shows the hint, while exactly 0.1 or no reading at all does not. A flow
    // that is gone or hidden has nowhere to show it.
    if (flow && flow->isVisible() && volume && *volume < lowVolume)
        showToast(flow, localizationsOf(flow).soundLow(), volumeDownIcon);
}

void OnboardingFlow::onGuideError() {
    if (isVisible())
        showToast(this, localizationsOf(this).couldNotPlaySound(), volumeOffIcon);
}

int OnboardingFlow::position() const {
    // A step outside the list counts as the first, which also hides the back buttons.
    return static_cast<int>(placeOf(currentStep_).value_or(0));
}

bool OnboardingFlow::isLast() const {
    return currentStep_ == onboardingSteps.back();
}

QString OnboardingFlow::primaryLabel() const {
    const AppLocalizations& t = localizationsOf(this);
    if (currentStep_ == OnboardingStep::welcome)
        return t.getStarted();
    // The order of the checks matters: practice is the last offered step, so it gets "close" on a
    // replay and "done" on a first run.
    if (isLast())
        return options_.replay ? t.close() : t.done();
    if (currentStep_ == OnboardingStep::practice)
        return controller_.settings().hotkeyTested ? t.continueLabel() : t.skipForNow();
    return t.continueLabel();
}

void OnboardingFlow::refresh() {
    // The labels and the page depend on the settings, so nothing is drawn until they are there.
    if (!controller_.hasSettings())
        return;
    const AppLocalizations& t = localizationsOf(this);
    if (!isOffered(currentStep_)) {
        post([flow = QPointer(this)] {
            if (flow && !isOffered(flow->currentStep_))
                flow->goTo(onboardingSteps.back());
        });
    }
    const int at = position();
    dots_->setIndex(at);
    dots_->retranslate();
    picker_->setCurrent(resolveLanguageSetting(controller_.settings().appLanguage).language);
    close_->setLabel(t.close());
    // On the last step of a replay the primary button itself closes, so the header's button would
    // be a second one.
    close_->setVisible(options_.replay && !isLast());
    back_->setLabel(t.back());
    backIcon_->setTooltip(t.back());
    keyboardLater_->setLabel(t.maybeLater());
    keyboardStart_->setLabel(t.startWithKeyboard());
    keyboardLater_->setVisible(currentStep_ == OnboardingStep::keyboard);
    keyboardStart_->setVisible(currentStep_ == OnboardingStep::welcome && !options_.replay);
    next_->setLabel(primaryLabel());
    // The page follows currentStep_, and arrange comes last to choose the back button for that
    // step and width.
    showStepPage();
    arrange();
}

void OnboardingFlow::showStepPage() {
    const AppLocalizations& t = localizationsOf(this);
    // Refresh runs on each controller notification, so the page is rebuilt just when the step
    // differs from the one shown. The shown step is empty at first, which makes the first call
    // build a page.
    if (pageStep_ != currentStep_) {
        // The picture is taken before the page is deleted, and skipped for a page nobody sees or
        // when motion is reduced.
        if (page_ && page_->isVisible() && !reducedMotion())
            new StepExit(*page_, *pageHolder_);
        // Deleting the widget also takes it out of the holder's layout and clears the guarded
        // pointers to it and to its panel.
        delete page_;
        pageStep_ = currentStep_;
        page_ = buildStepPage(currentStep_);
        pageHolder_->layout()->addWidget(page_);
        new StepEntrance(*page_, *pageHolder_);
        // The scroll area is shared between the steps, so without this a new page would open at
        // the old one's position.
        scroll_->verticalScrollBar()->setValue(0);
    }
    // Texts follow the language in place, so that the memo keeps its words and its caret.
    if (auto* headline = page_->findChild<OnboardingHeadline*>("onb.headline")) {
        if (currentStep_ == OnboardingStep::practice) {
            // Looked up on each refresh, so the sentence names the new key after the user picks
            // another.
            const HotkeyChoice key = controller_.currentHotkeyChoice();
            headline->setTexts(t.trySpeaking(), t.holdKeyAndSpeak(hotkeyLabel(key, t)));
        } else {
            headline->setTexts(t.hiIAmTovrin(), t.speakWordsAppearCursor(), t.appName());
        }
    }
    if (auto* headline = page_->findChild<StepHeadline*>("onb.stepHeadline"))
        headline->setTexts(t.turnOnTovrinKeyboard(), t.tovrinKeyboardCanWrite());
}

// Headlines are created empty and get their words from showStepPage, which finds them by the
// object names set here; the names in both places must agree.
QWidget* OnboardingFlow::buildStepPage(OnboardingStep step) {
    auto* page = new QWidget;
    page->setObjectName("onb.page." + nameOf(step));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    switch (step) {
    case OnboardingStep::practice: {
        auto* headline = new OnboardingHeadline({}, {}, false);
        headline->setObjectName("onb.headline");
        column->addWidget(headline);
        // The panel belongs to the page, so the guarded pointer turns null when the practice is
        // left.
        panel_ = new TryItPanel(controller_,
                                {.needKey = options_.openKeyDialog, .modelCard = options_.modelCard}, page);
        column->addWidget(panel_);
        break;
    }
    case OnboardingStep::keyboard: {
        auto* headline = new StepHeadline({}, {});
        headline->setObjectName("onb.stepHeadline");
        column->addWidget(headline);
        column->addWidget(new KeyboardGuide(KbGuidePlatform::ios));
        break;
    }
    default: {
        column->addSpacing(32);
        auto* orb = new VoiceOrb(104, OrbState::idle, ColourRole::accent, nullptr,
                                 VoiceOrb::Overlay{ColourRole::border, ColourRole::accentSoft});
        orb->setObjectName("onb.orb");
        auto* orbRow = new QHBoxLayout;
        orbRow->setContentsMargins(8, 0, 0, 0);
        orbRow->addWidget(orb);
        orbRow->addStretch(1);
        column->addLayout(orbRow);
        column->addSpacing(32);
        auto* headline = new OnboardingHeadline({}, {}, true);
        headline->setObjectName("onb.headline");
        column->addWidget(headline);
        break;
    }
    }
    // Takes up the spare height, so that the contents stay at the top.
    column->addStretch(1);
    return page;
}

void OnboardingFlow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Both width limits are compared again at the new size.
    arrange();
}

void OnboardingFlow::arrange() {
    const bool narrowHeader = width() < narrowHeaderWidth;
    const bool dotsInRow = headerRow_->indexOf(dots_) >= 0;
    // The two values are equal just when the dots are in the wrong place: at a width of 500 with
    // the dots in the row both are true and they move below; at the next resize the row no longer
    // holds them and nothing happens. A wide header without them gives two false values and moves
    // them back.
    if (narrowHeader == dotsInRow) {
        if (narrowHeader) {
            headerRow_->removeWidget(dots_);
            headerColumn_->addWidget(dots_);
        } else {
            headerColumn_->removeWidget(dots_);
            headerRow_->insertWidget(0, dots_, 0, Qt::AlignVCenter);
        }
    }
    const bool hasBack = position() > 0;
    const bool narrowFooter = width() < narrowFooterWidth;
    // At most one of the two shows: from a width of 330 up the labelled button, below that the
    // icon, and neither on the first step.
    back_->setVisible(hasBack && !narrowFooter);
    backIcon_->setVisible(hasBack && narrowFooter);
}

} // namespace tovrin
