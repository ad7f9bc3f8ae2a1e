/*
 * Looks up a section's icon and localized name in one table, indexed by the enumeration's value.
 * Names are held as pointers to member functions, so the text comes from the localization passed
 * in at each call.
 */
#include "app/shell/nav_section.h"

#include "app/l10n/localizations.h"

namespace tovrin {
namespace {

struct SectionLook {
    Icon glyph;
    QString (AppLocalizations::*label)() const = nullptr;
};

// In the order of the enumeration.
const std::array<SectionLook, 11> sectionLooks{{
    {icons::forum, &AppLocalizations::agentMessenger},
    {icons::phoneDisabled, &AppLocalizations::talk},
    {icons::micNone, &AppLocalizations::dictation},
    {icons::autoFix, &AppLocalizations::polish},
    {icons::menuBook, &AppLocalizations::dictionary},
    {icons::recordVoiceOver, &AppLocalizations::voice},
    {icons::smartToy, &AppLocalizations::agents},
    {icons::history, &AppLocalizations::history},
    {icons::smartphone, &AppLocalizations::sendToPhone},
    {icons::personOutline, &AppLocalizations::account},
    {icons::infoOutline, &AppLocalizations::about},
}};

const SectionLook& lookOf(NavSection section) {
    // Rows are found by position alone: dictation has the value 2 and so takes the third row. A
    // new section needs its row at the same place; a value past the end makes at() throw.
    return sectionLooks.at(static_cast<std::size_t>(section));
}

} // namespace

Icon navSectionGlyph(NavSection section) {
    return lookOf(section).glyph;
}

QString navSectionLabel(NavSection section, const AppLocalizations& t) {
    return (t.*lookOf(section).label)();
}

} // namespace tovrin
