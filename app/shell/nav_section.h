// The sections of the main window, their glyphs and their names.
#pragma once

#include "app/ui/icons.h"
#include "toolkit/enum_names.h"

#include <array>

namespace tovrin {

class AppLocalizations;

/// Every section the window has a page for. The names are part of the element keys ("nav.history").
enum class NavSection {
    messages,
    calls,
    dictation,
    refine,
    dictionary,
    voice,
    agents,
    history,
    phone,
    account,
    about
};
constexpr auto enumNames(NavSection) {
    return std::array{"messages", "calls",   "dictation", "refine",  "dictionary", "voice",
                      "agents",   "history", "phone",     "account", "about"};
}

/// What the rail offers, top to bottom. The other sections open from pages, or not at all.
inline constexpr std::array railSections{NavSection::dictation, NavSection::refine,  NavSection::dictionary,
                                         NavSection::history,   NavSection::account, NavSection::about};

Icon navSectionGlyph(NavSection section);
QString navSectionLabel(NavSection section, const AppLocalizations& t);

} // namespace tovrin
