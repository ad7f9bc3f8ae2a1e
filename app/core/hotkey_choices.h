// The modifier keys that can serve as the hold key, and their names.
#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace tovrin {

/// A macOS virtual key code on every platform, which the host maps to its own keys.
struct HotkeyChoice {
    std::int64_t keyCode;
    const char* id;

    bool operator==(const HotkeyChoice&) const = default;
};

/// The first is the default.
inline constexpr std::array<HotkeyChoice, 6> hotkeyChoices{{
    {61, "ROption"},
    {58, "LOption"},
    {62, "RControl"},
    {54, "RCommand"},
    {60, "RShiftMac"},
    {63, "Fn"},
}};

/// The choice with that code, else right Option.
HotkeyChoice hotkeyChoiceFor(std::int64_t keyCode);

/// The short name, used inside sentences.
QString hotkeyLabel(const HotkeyChoice& choice);
/// The full name, with the key's symbol.
QString hotkeyKeyName(const HotkeyChoice& choice);

} // namespace tovrin
