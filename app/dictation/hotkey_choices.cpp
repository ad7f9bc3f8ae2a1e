/*
 * One static table supplies the keys on offer and their names. The public list is copied out of it
 * once, key codes are looked up in that list, and names are looked up in the table by id. A failed
 * lookup falls back to the first row, so moving another key to the top changes the default.
 */
#include "app/dictation/hotkey_choices.h"

#include "app/l10n/localizations.h"

#include <algorithm>

namespace tovrin {
namespace {

using Name = QString (AppLocalizations::*)() const;

// The names are member pointers rather than strings, so the table can stay static while the text
// follows the language of each call.
struct Offered {
    HotkeyChoice choice;
    Name label;
    Name keyName;
};

const QList<Offered>& offered() {
    static const QList<Offered> keys{
        {{61, "ROption"}, &AppLocalizations::rightOption, &AppLocalizations::rightOptionSymbol},
        {{58, "LOption"}, &AppLocalizations::leftOption, &AppLocalizations::leftOptionSymbol},
        {{62, "RControl"}, &AppLocalizations::rightControl, &AppLocalizations::rightControlSymbol},
        {{54, "RCommand"}, &AppLocalizations::rightCommand, &AppLocalizations::rightCommandSymbol},
        {{60, "RShiftMac"}, &AppLocalizations::rightShift, &AppLocalizations::rightShiftSymbol},
        {{63, "Fn"}, &AppLocalizations::fnKey, &AppLocalizations::fnMayClashWithMacos},
    };
    return keys;
}

// Compares only the id, so a choice with an unknown id is shown under the first row's names,
// whatever its key code.
const Offered& offeredFor(const HotkeyChoice& choice) {
    const auto found =
        std::ranges::find(offered(), choice.id, [](const Offered& key) { return key.choice.id; });
    return found == offered().end() ? offered().front() : *found;
}

} // namespace

const QList<HotkeyChoice>& hotkeyChoices() {
    static const QList<HotkeyChoice> choices = [] {
        QList<HotkeyChoice> list;
        for (const Offered& key : offered())
            list.append(key.choice);
        return list;
    }();
    return choices;
}

// The wide parameter keeps a large stored number from being cut down to a valid code: 4294967357
// stays unequal to 61 and gives the default.
HotkeyChoice hotkeyChoiceFor(std::int64_t keyCode) {
    const auto found = std::ranges::find(hotkeyChoices(), keyCode, &HotkeyChoice::keyCode);
    return found == hotkeyChoices().end() ? hotkeyChoices().front() : *found;
}

QString hotkeyLabel(const HotkeyChoice& choice) {
    return hotkeyLabel(choice, currentLocalizations());
}

QString hotkeyKeyName(const HotkeyChoice& choice) {
    return hotkeyKeyName(choice, currentLocalizations());
}

QString hotkeyLabel(const HotkeyChoice& choice, const AppLocalizations& t) {
    return (t.*offeredFor(choice).label)();
}

QString hotkeyKeyName(const HotkeyChoice& choice, const AppLocalizations& t) {
    return (t.*offeredFor(choice).keyName)();
}

} // namespace tovrin
