// The keys that can be held to dictate, and the names they are shown under.
#pragma once

#include "toolkit/enum_names.h"

#include <QList>
#include <QString>

#include <cstdint>

namespace tovrin {

class AppLocalizations;

struct HotkeyChoice {
    /// The macOS virtual key code, which the settings keep and the host watches.
    int keyCode = 0;
    QString id;

    bool operator==(const HotkeyChoice&) const = default;
};

/// The keys on offer, the default first.
const QList<HotkeyChoice>& hotkeyChoices();

/// The choice with that key code; the default for any other code, such as a stored one out of range.
HotkeyChoice hotkeyChoiceFor(std::int64_t keyCode);

/// The short name, for use inside a sentence.
QString hotkeyLabel(const HotkeyChoice& choice);
/// The full name with the key's symbol, for menus.
QString hotkeyKeyName(const HotkeyChoice& choice);
/// As above, in the language of `t` rather than the current one.
QString hotkeyLabel(const HotkeyChoice& choice, const AppLocalizations& t);
QString hotkeyKeyName(const HotkeyChoice& choice, const AppLocalizations& t);

/// The desktop whose keyboard the choices are for.
enum class DesktopOs { macos };
constexpr auto enumNames(DesktopOs) {
    return std::array{"macos"};
}

/// Record while the key is held, or press once to start and again to stop.
enum class HoldMode { hold, toggle };
constexpr auto enumNames(HoldMode) {
    return std::array{"hold", "toggle"};
}

} // namespace tovrin
