// The view that App gives the host. It lays the window out in the language and appearance of the
// settings, and shows what the settings call for: the AI question first, then the first run, then the
// main shell, which also waits for the settings to load.
#pragma once

#include "app/l10n/app_language.h"
#include "app/onboarding/onboarding_flow.h"
#include "app/settings/settings.h"
#include "app/shell/app_theme.h"
#include "app/shell/main_shell.h"
#include "app/ui/motion.h"
#include "app/ui/palette.h"

#include <QPointer>
#include <QWidget>

class QStackedLayout;

namespace tovrin {

class RootApp : public QWidget {
    Q_OBJECT

public:
    /// What the window shows in place of the main shell.
    enum class Home { shell, consent, onboarding };

    /// `menuBar` may be null. Both must outlive the view.
    RootApp(AppController& controller, MenuBarController* menuBar,
            AgentIntegrationsLoader loadAgentIntegrations = &tovrin::loadAgentIntegrations,
            QWidget* parent = nullptr);
    ~RootApp() override;
    Q_DISABLE_COPY_MOVE(RootApp)

    LanguageOption language() const { return language_; }
    const QString& appearance() const { return appearance_; }
    Brightness brightness() const { return brightness_; }
    /// The palette that the window is drawn in now, which may be on its way to the other one.
    const AppPalette& shownPalette() const { return shown_; }
    bool paletteMoving() const { return paletteMotion_.running(); }

    Home home() const { return home_; }
    QWidget* homeView() const;
    MainShell* shell() const { return shell_; }
    /// How often the window was laid out anew for a language or an appearance.
    int builds() const { return builds_; }

    /// Which screen the settings call for.
    static Home homeFor(const std::optional<Settings>& settings);

protected:
    bool event(QEvent* event) override;

private:
    void onSettingsChanged();
    void buildApp();
    void showHome();
    void followBrightness(bool animate);
    QWidget* makeHome(Home home);
    /// The first run again, over the shell, until it closes.
    void openReplay();
    void closeReplay();
    /// What the first run needs of the pages: the key dialog and the model's card.
    OnboardingFlow::Options withPages(OnboardingFlow::Options options);

    AppController& controller_;
    MenuBarController* menuBar_;
    AgentIntegrationsLoader loadAgentIntegrations_;
    LanguageOption language_;
    QString appearance_;
    Brightness brightness_ = Brightness::dark;
    AppPalette from_;
    AppPalette to_;
    AppPalette shown_;
    Transition paletteMotion_;
    QStackedLayout* screens_;
    QPointer<MainShell> shell_;
    QPointer<QWidget> other_;
    QPointer<OnboardingFlow> replay_;
    Home home_ = Home::shell;
    int builds_ = 0;
    bool building_ = false;
};

} // namespace tovrin
