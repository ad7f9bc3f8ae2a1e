// Modifier keys pressed anywhere, and the keystroke that pastes.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace tovrin::host {

/// The macOS virtual key codes, which are also what the settings store.
enum class ModifierKey : std::uint16_t {
    rightCommand = 54,
    leftCommand = 55,
    leftShift = 56,
    leftOption = 58,
    leftControl = 59,
    rightShift = 60,
    rightOption = 61,
    rightControl = 62,
    function = 63,
};

/// The key's own bit in the modifier flags; none for a code that cannot be the hold key.
std::optional<std::uint32_t> holdKeyMask(std::int64_t keyCode);

struct FlagsChanged {
    std::uint16_t keyCode = 0;
    std::uint32_t modifierFlags = 0;
};

class Keyboard {
public:
    using Monitor = std::function<void(FlagsChanged)>;

    virtual ~Keyboard() = default;

    /// Replaces the monitor, which hears keys in every application, this one too. An empty one removes it.
    virtual void setMonitor(Monitor monitor) = 0;
    /// Keeps the key that is down from acting as if it had been tapped alone, which may open a menu.
    virtual void claimHeldKey(ModifierKey key) = 0;

    virtual bool canPostEvents() = 0;
    /// Presses the paste shortcut in the frontmost application, whatever modifiers the user holds. The
    /// monitor hears nothing of it. False when the keys could not be pressed, or had no window to go to.
    virtual bool postPasteKeystroke() = 0;
};

} // namespace tovrin::host
