/*
 * Maps a key code to one of the fixed hotkey choices, and a choice to its localized names. Choices
 * and names sit in two tables joined by the id string. Both lookups fall back to the first entry,
 * so an unknown code or id gives right Option.
 */
#include "app/core/hotkey_choices.h"

#include "app/l10n/localizations.h"

#include <algorithm>

namespace tovrin {
namespace {

struct Names {
    const char* id;
    QString (AppLocalizations::*label)() const;
    QString (AppLocalizations::*keyName)() const;
};

// Sized by hotkeyChoices: a surplus row fails to compile, but a missing one is filled with null
// pointers, so a new choice needs its row here.
constexpr std::array<Names, hotkeyChoices.size()> names{{
    {"ROption", &AppLocalizations::rightOption, &AppLocalizations::rightOptionSymbol},
    {"LOption", &AppLocalizations::leftOption, &AppLocalizations::leftOptionSymbol},
    {"RControl", &AppLocalizations::rightControl, &AppLocalizations::rightControlSymbol},
    {"RCommand", &AppLocalizations::rightCommand, &AppLocalizations::rightCommandSymbol},
    {"RShiftMac", &AppLocalizations::rightShift, &AppLocalizations::rightShiftSymbol},
    {"Fn", &AppLocalizations::fnKey, &AppLocalizations::fnMayClashWithMacos},
}};

const Names& namesOf(const HotkeyChoice& choice) {
    const auto* found =
        std::ranges::find_if(names, [&](const Names& entry) { return qstrcmp(entry.id, choice.id) == 0; });
    return found == names.end() ? names.front() : *found;
}

} // namespace

HotkeyChoice hotkeyChoiceFor(std::int64_t keyCode) {
    const auto* found = std::ranges::find(hotkeyChoices, keyCode, &HotkeyChoice::keyCode);
    return found == hotkeyChoices.end() ? hotkeyChoices.front() : *found;
}

QString hotkeyLabel(const HotkeyChoice& choice) {
    return (currentLocalizations().*namesOf(choice).label)();
}

QString hotkeyKeyName(const HotkeyChoice& choice) {
    return (currentLocalizations().*namesOf(choice).keyName)();
}

} // namespace tovrin
