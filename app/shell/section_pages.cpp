// Which page each section shows.
#include "app/pages/about_page.h"
#include "app/pages/account_page.h"
#include "app/pages/agents_page.h"
#include "app/pages/dictation_page.h"
#include "app/pages/dictionary_page.h"
#include "app/pages/history_page.h"
#include "app/pages/phone_page.h"
#include "app/pages/placeholder_page.h"
#include "app/pages/refine_page.h"
#include "app/pages/voice_page.h"
#include "app/shell/main_shell.h"

#include "app/l10n/localizations.h"

namespace tovrin {
namespace {

using PageFactory = QWidget* (*)(MainShell& shell);

// In the order of the enumeration.
const std::array<std::pair<NavSection, PageFactory>, 11> sectionPages{{
    {NavSection::messages, [](MainShell&) -> QWidget* { return new MessagesPage; }},
    {NavSection::calls, [](MainShell&) -> QWidget* { return new CallsPage; }},
    {NavSection::dictation,
     [](MainShell& shell) -> QWidget* {
         // The callback keeps a reference to the shell, so the shell must outlive the page. The
         // same holds for the callbacks of the phone and about pages.
         return new DictationPage(shell.controller(), shell.menuBar(),
                                  [&shell] { shell.selectSection(NavSection::history); });
     }},
    {NavSection::refine, [](MainShell& shell) -> QWidget* { return new RefinePage(shell.controller()); }},
    {NavSection::dictionary,
     [](MainShell& shell) -> QWidget* { return new DictionaryPage(shell.controller()); }},
    {NavSection::voice, [](MainShell& shell) -> QWidget* { return new VoicePage(shell.controller()); }},
    {NavSection::agents,
     [](MainShell& shell) -> QWidget* {
         return new AgentsPage(shell.controller(), shell.agentIntegrationsLoader());
     }},
    {NavSection::history,
     [](MainShell& shell) -> QWidget* {
         // The action widget is made together with the page, whether or not the history turns out
         // to be empty.
         return new HistoryPage(shell.controller(), shell.makeHistoryEmptyAction());
     }},
    {NavSection::phone,
     [](MainShell& shell) -> QWidget* {
         return new PhonePage(shell.controller(), [&shell] { shell.selectSection(NavSection::about); });
     }},
    {NavSection::account, [](MainShell& shell) -> QWidget* { return new AccountPage(shell.controller()); }},
    {NavSection::about,
     [](MainShell& shell) -> QWidget* {
         // The phone section has no row in the rail. This callback leads to it, and the phone
         // page's own callback leads back here.
         auto* page = new AboutPage(shell.controller(), [&shell] { shell.selectSection(NavSection::phone); });
         // Signal is joined to signal: the shell passes the request on, and RootApp opens the
         // replay.
         QObject::connect(page, &AboutPage::replayOnboardingRequested, &shell,
                          &MainShell::replayOnboardingRequested);
         return page;
     }},
}};

} // namespace

// Makes a new page on each call and gives it no parent here, so the caller has to place it in the
// widget tree or delete it.
QWidget* buildSection(NavSection section, MainShell& shell) {
    const auto& [key, factory] = sectionPages.at(static_cast<std::size_t>(section));
    // A row out of order would open the wrong page without any error. The key stored beside each
    // factory lets debug builds stop on that.
    Q_ASSERT(key == section);
    QWidget* page = factory(shell);
    // A page that has named itself keeps its name; otherwise history, for example, becomes
    // "page.history".
    if (page->objectName().isEmpty())
        page->setObjectName("page." + nameOf(section));
    return page;
}

} // namespace tovrin
