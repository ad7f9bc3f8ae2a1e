// The main window once the first run is over: the section rail on the left and the current section's
// page on the right. It also shows the dictation section when the controller asks, and reads the
// permissions again whenever the application becomes active.
#pragma once

#include "app/agents/agent_integration.h"
#include "app/shell/nav_section.h"

#include <QWidget>

#include <functional>

class QStackedLayout;

namespace tovrin {

class AppController;
class MenuBarController;
class ProgressRing;
class SectionRail;
class SectionSwitcher;

using AgentIntegrationsLoader = std::function<AgentIntegrations()>;

class MainShell : public QWidget {
    Q_OBJECT

public:
    /// `menuBar` may be null. Installs itself as the controller's way to show the dictation section.
    MainShell(AppController& controller, MenuBarController* menuBar,
              AgentIntegrationsLoader loadAgentIntegrations, QWidget* parent = nullptr);
    ~MainShell() override;
    Q_DISABLE_COPY_MOVE(MainShell)

    NavSection currentSection() const { return current_; }
    void selectSection(NavSection section);
    /// The dictation section, unless it is already current.
    void showDictation();

    /// Null until the settings are loaded.
    SectionRail* rail() const { return rail_; }
    SectionSwitcher* pages() const { return switcher_; }
    ProgressRing* loadingRing() const { return ring_; }

    AppController& controller() const { return controller_; }
    MenuBarController* menuBar() const { return menuBar_; }
    const AgentIntegrationsLoader& agentIntegrationsLoader() const { return loadAgentIntegrations_; }

    /// The history page's way back to dictation when it has nothing to show.
    QWidget* makeHistoryEmptyAction();

Q_SIGNALS:
    /// The About page asks for the first run again.
    void replayOnboardingRequested();

private:
    void refresh();
    void buildContent();

    AppController& controller_;
    MenuBarController* menuBar_;
    AgentIntegrationsLoader loadAgentIntegrations_;
    NavSection current_ = NavSection::dictation;
    QStackedLayout* stack_;
    ProgressRing* ring_;
    SectionRail* rail_ = nullptr;
    SectionSwitcher* switcher_ = nullptr;
};

/// The page of a section, for the shell; the one place that names the page classes.
QWidget* buildSection(NavSection section, MainShell& shell);

} // namespace tovrin
