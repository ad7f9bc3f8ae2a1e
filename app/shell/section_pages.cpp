// Which page each section shows.
#include "app/pages/placeholder_page.h"
#include "app/shell/main_shell.h"

#include "app/l10n/localizations.h"

namespace tovrin {
namespace {

using PageFactory = QWidget* (*)(MainShell& shell);

/// For a section whose page this build does not have yet: its name, and its glyph in the empty state.
QWidget* sectionStandIn(NavSection section) {
    return new PlaceholderPage(navSectionLabel(section, currentLocalizations()), navSectionGlyph(section),
                               {});
}

// In the order of the enumeration.
const std::array<std::pair<NavSection, PageFactory>, 11> sectionPages{{
    {NavSection::messages, [](MainShell&) -> QWidget* { return new MessagesPage; }},
    {NavSection::calls, [](MainShell&) -> QWidget* { return new CallsPage; }},
    {NavSection::dictation, [](MainShell&) { return sectionStandIn(NavSection::dictation); }},
    {NavSection::refine, [](MainShell&) { return sectionStandIn(NavSection::refine); }},
    {NavSection::dictionary, [](MainShell&) { return sectionStandIn(NavSection::dictionary); }},
    {NavSection::voice, [](MainShell&) { return sectionStandIn(NavSection::voice); }},
    {NavSection::agents, [](MainShell&) { return sectionStandIn(NavSection::agents); }},
    {NavSection::history, [](MainShell&) { return sectionStandIn(NavSection::history); }},
    {NavSection::phone, [](MainShell&) { return sectionStandIn(NavSection::phone); }},
    {NavSection::account, [](MainShell&) { return sectionStandIn(NavSection::account); }},
    {NavSection::about, [](MainShell&) { return sectionStandIn(NavSection::about); }},
}};

} // namespace

QWidget* buildSection(NavSection section, MainShell& shell) {
    const auto& [key, factory] = sectionPages.at(static_cast<std::size_t>(section));
    Q_ASSERT(key == section);
    QWidget* page = factory(shell);
    if (page->objectName().isEmpty())
        page->setObjectName("page." + nameOf(section));
    return page;
}

} // namespace tovrin
