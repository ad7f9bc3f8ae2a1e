/*
 * Shows a progress ring until the controller has settings, then a rail of sections beside the
 * current page. Changes in the controller or the menu bar lead to refresh, which builds the
 * content the first time settings are there. Section changes go through selectSection, which keeps
 * current_, the rail and the page in step. Called before the content exists, it only notes the
 * section, and buildContent opens it later.
 */
#include "app/shell/main_shell.h"

#include "app/core/app_controller.h"
#include "app/l10n/localizations.h"
#include "app/menubar/menubar_controller.h"
#include "app/shell/section_rail.h"
#include "app/shell/section_switcher.h"
#include "app/ui/buttons.h"
#include "app/ui/shell_frame.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QStackedLayout>

namespace tovrin {
namespace {

/// The controller's hook while a shell holds it; a shell clears it only while it is its own.
struct ShowDictationHook {
    // Only compared, never followed: it tells a shell's destructor whether the hook is its own.
    const MainShell* owner;
    // Becomes null with the shell, so a copy of the hook called later does nothing.
    QPointer<MainShell> shell;
    void operator()() const {
        if (shell)
            shell->showDictation();
    }
};

} // namespace

MainShell::MainShell(AppController& controller, MenuBarController* menuBar,
                     AgentIntegrationsLoader loadAgentIntegrations, QWidget* parent)
    : QWidget(parent),
      controller_(controller),
      menuBar_(menuBar),
      loadAgentIntegrations_(std::move(loadAgentIntegrations)) {
    setObjectName("shell");
    auto* surface = new QWidget;
    stack_ = new QStackedLayout(surface);
    auto* waiting = new QWidget(surface);
    auto* centre = new QVBoxLayout(waiting);
    ring_ = new ProgressRing(20, 2, waiting);
    ring_->setObjectName("shell.loading");
    centre->addWidget(ring_, 0, Qt::AlignCenter);
    stack_->addWidget(waiting);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ShellFrame(surface, this));

    controller.showDictationSection = ShowDictationHook{this, this};
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // Back from the system's settings, where the user may have granted a permission.
        if (state == Qt::ApplicationActive)
            spawn(controller_.refreshPermissions());
    });
    // The listeners are registered with this shell as their owner, as the lambdas capture it.
    controller.addListener(this, [this] { refresh(); });
    if (menuBar)
        menuBar->addListener(this, [this] { refresh(); });
    // The settings may be loaded already, in which case no change need follow to show the content.
    refresh();
}

MainShell::~MainShell() {
    // If a second shell was made before this one goes, the hook names the second as owner and has
    // to stay. target gives null for an empty hook or another kind of callable.
    if (const auto* hook = controller_.showDictationSection.target<ShowDictationHook>();
        hook && hook->owner == this)
        controller_.showDictationSection = nullptr;
}

void MainShell::refresh() {
    if (!controller_.hasSettings()) {
        // The waiting page was added first, so it has index 0.
        stack_->setCurrentIndex(0);
        return;
    }
    // rail_ also marks that the content was built, which keeps it from being built twice.
    if (!rail_)
        buildContent();
    rail_->refresh();
}

void MainShell::buildContent() {
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    rail_ = new SectionRail(
        controller_, current_, [this](NavSection section) { selectSection(section); }, content);
    row->addWidget(rail_);
    row->addWidget(new VerticalDivider(content));
    switcher_ = new SectionSwitcher(content);
    row->addWidget(switcher_, 1);
    stack_->addWidget(content);
    stack_->setCurrentWidget(content);
    // The first page has nothing to glide from, so it appears at once.
    switcher_->showPage(buildSection(current_, *this), false);
    // Needs at least one rail item, since front() on an empty list is undefined.
    setFocusProxy(rail_->items().front());
}

void MainShell::selectSection(NavSection section) {
    const NavSection previous = current_;
    // Noted before the check for the rail, so a choice made while waiting is not lost.
    current_ = section;
    if (!rail_)
        return;
    rail_->setCurrentSection(section);
    // Choosing the open section again keeps its page, and with it whatever state the page holds.
    if (section == previous && switcher_->currentPage())
        return;
    // Into and out of dictation the page changes at once; between the others it glides.
    const bool animate = (previous == NavSection::dictation) == (section == NavSection::dictation);
    switcher_->showPage(buildSection(section, *this), animate);
}

void MainShell::showDictation() {
    if (current_ != NavSection::dictation)
        selectSection(NavSection::dictation);
}

// The button is made without a parent, so the caller has to place it. Its text is in the language
// of the moment it is made.
QWidget* MainShell::makeHistoryEmptyAction() {
    auto* button = new SecondaryButton(
        localizationsOf(this).trySpeaking(),
        [shell = QPointer(this)] {
            // The button may outlast the shell, and a click then does nothing.
            if (shell)
                shell->selectSection(NavSection::dictation);
        },
        icons::micNone);
    button->setObjectName("history.empty.test");
    return button;
}

} // namespace tovrin
