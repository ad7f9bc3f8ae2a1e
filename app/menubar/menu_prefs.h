// The three choices that belong to the menu rather than to the settings, and their form in menubar.json.
#pragma once

#include "app/dictation/hotkey_choices.h"
#include "toolkit/json.h"

#include <functional>

namespace tovrin {

struct MenuPrefs {
    /// When false the hold key starts nothing and the host stops watching it.
    bool dictationEnabled = true;
    HoldMode holdMode = HoldMode::hold;
    /// None is the system's default input.
    std::optional<QString> micId;

    MenuPrefs copyWith(const std::function<void(MenuPrefs&)>& edit) const;

    bool operator==(const MenuPrefs&) const = default;
};

Json menuPrefsToJson(const MenuPrefs& prefs);
/// Other keys are ignored; a hold mode that names no member is `hold`. Fails with a `TypeError` when
/// `dictationEnabled` or `micId` is of another type, which spoils the whole record.
MenuPrefs menuPrefsFromJson(const Json& object);

} // namespace tovrin
