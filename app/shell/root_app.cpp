#include "app/shell/root_app.h"

#include "app/ui/app_style.h"

#include "app/core/app_controller.h"
#include "app/l10n/localizations.h"
#include "app/onboarding/onboarding_flow.h"
#include "app/pages/ai_consent_dialog.h"
#include "app/pages/api_keys_dialog.h"
#include "app/pages/model_card.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QStackedLayout>

namespace tovrin {
namespace {

std::optional<Settings> settingsOf(const AppController& controller) {
    return controller.hasSettings() ? std::optional(controller.settings()) : std::nullopt;
}

QString appearanceOf(const std::optional<Settings>& settings) {
    return settings ? settings->appearance : QStringLiteral("dark");
}

/// Hides a screen at once and deletes it once the event at hand, which may be its own button's, is over.
template <typename T>
void retire(QPointer<T>& screen, QStackedLayout& screens) {
    if (!screen)
        return;
    screens.removeWidget(screen);
    screen->hide();
    screen->deleteLater();
    screen = nullptr;
}

} // namespace

RootApp::RootApp(AppController& controller, MenuBarController* menuBar,
                 AgentIntegrationsLoader loadAgentIntegrations, QWidget* parent)
    : QWidget(parent),
      controller_(controller),
      menuBar_(menuBar),
      loadAgentIntegrations_(std::move(loadAgentIntegrations)),
      paletteMotion_([this] {
          // The motion eases already.
          shown_ = from_.lerp(to_, paletteMotion_.value());
          setPaletteScope(*this, shown_);
      }),
      screens_(new QStackedLayout(this)) {
    setObjectName("root");
    // The texts of the first frame are already those of the settings, or of the system.
    const std::optional<Settings> settings = settingsOf(controller);
    language_ = applyLanguageSetting(settings);
    appearance_ = appearanceOf(settings);
    buildApp();
    controller.addListener(this, [this] { onSettingsChanged(); });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive && controller_.hasSettings())
            spawn(controller_.retryUnavailableKeys());
    });
}

RootApp::~RootApp() {
    // The screens go first: they may still call on the controller as they are taken down.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

RootApp::Home RootApp::homeFor(const std::optional<Settings>& settings) {
    if (!settings)
        return Home::shell;
    if (settings->aiConsent != "granted" && settings->aiConsent != "declined")
        return Home::consent;
    if (!settings->onboardingDone)
        return Home::onboarding;
    return Home::shell;
}

QWidget* RootApp::homeView() const {
    return screens_->currentWidget();
}

void RootApp::onSettingsChanged() {
    const std::optional<Settings> settings = settingsOf(controller_);
    // Code without a view reads the current texts in this same turn, whatever else happens.
    const LanguageOption language = applyLanguageSetting(settings);
    const QString appearance = appearanceOf(settings);
    if (language != language_ || appearance != appearance_) {
        language_ = language;
        appearance_ = appearance;
        buildApp();
        return;
    }
    showHome();
}

void RootApp::buildApp() {
    ++builds_;
    building_ = true;
    setLocalizationScope(*this, language_);
    setLocale(QLocale(nameOf(language_.language)));
    building_ = false;
    setWindowTitle(language_.language == AppLanguage::ko ? QStringLiteral("토브린")
                                                         : QStringLiteral("Tovrin"));
    followBrightness(builds_ > 1);
    applyAppTheme(*this, shown_, language_);

    // The shell is built again, starting at dictation, and so is the question, which reads its texts
    // once. The first run, also one replayed over the shell, goes on where it is: its texts and colours
    // follow in place.
    if (home_ == Home::consent)
        retire(other_, *screens_);
    retire(shell_, *screens_);
    shell_ = new MainShell(controller_, menuBar_, loadAgentIntegrations_, this);
    connect(shell_, &MainShell::replayOnboardingRequested, this, &RootApp::openReplay);
    screens_->addWidget(shell_);
    showHome();
}

void RootApp::followBrightness(bool animate) {
    brightness_ = brightnessOf(appearance_, systemPrefersDark());
    const AppPalette& target = paletteOf(brightness_);
    if (target == to_ && (paletteMotion_.running() || shown_ == target))
        return;
    to_ = target;
    // Qt's tooltips are windows of their own, outside every scope.
    setApplicationPalette(target);
    if (!animate || reducedMotion()) {
        paletteMotion_.jumpTo(1);
        shown_ = target;
        setPaletteScope(*this, shown_);
        return;
    }
    from_ = shown_;
    paletteMotion_.jumpTo(0);
    paletteMotion_.animateTo(1);
}

QWidget* RootApp::makeHome(Home home) {
    switch (home) {
    case Home::consent: return new AiConsentDialog(controller_, this);
    case Home::onboarding:
        return new OnboardingFlow(controller_, withPages(OnboardingFlow::firstRunOptions(controller_)), this);
    case Home::shell: break;
    }
    return shell_;
}

void RootApp::showHome() {
    if (!shell_)
        return;
    const Home home = homeFor(settingsOf(controller_));
    QWidget* wanted = home == Home::shell ? (replay_ ? static_cast<QWidget*>(replay_.data()) : shell_.data())
                      : home == home_     ? other_.data()
                                          : nullptr;
    if (wanted && screens_->currentWidget() == wanted)
        return;
    const QWidget* focused = QApplication::focusWidget();
    const bool hadFocus = focused == nullptr || isAncestorOf(focused);
    if (home == Home::shell || home != home_)
        retire(other_, *screens_);
    home_ = home;
    if (!wanted) {
        other_ = makeHome(home);
        screens_->addWidget(other_);
        wanted = other_;
    }
    screens_->setCurrentWidget(wanted);
    // The keyboard goes on where the new screen begins, without a ring the user did not ask for.
    if (hadFocus && isVisible())
        wanted->setFocus(Qt::ActiveWindowFocusReason);
}

OnboardingFlow::Options RootApp::withPages(OnboardingFlow::Options options) {
    options.openKeyDialog = [this] { spawn(showApiKeysDialog(this, controller_)); };
    options.modelCard = [](ModelManager& models) -> QWidget* { return new ModelCard(models); };
    return options;
}

void RootApp::openReplay() {
    if (replay_)
        return;
    replay_ = new OnboardingFlow(controller_,
                                 withPages(OnboardingFlow::replayOptions([this] { closeReplay(); })), this);
    screens_->addWidget(replay_);
    showHome();
}

void RootApp::closeReplay() {
    retire(replay_, *screens_);
    showHome();
}

bool RootApp::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::LocaleChange:
        // "system" follows the desktop's language; the window's own change of locale is no news.
        if (!building_)
            onSettingsChanged();
        break;
    case QEvent::ApplicationPaletteChange:
    case QEvent::ThemeChange:
        if (appearance_ == "system")
            followBrightness(true);
        break;
    default: break;
    }
    return QWidget::event(event);
}

} // namespace tovrin
