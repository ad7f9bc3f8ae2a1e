#include "host/platform/keyboard.h"

#include <utility>

namespace tovrin::host {

std::optional<std::uint32_t> holdKeyMask(std::int64_t keyCode) {
    using enum ModifierKey;
    constexpr std::pair<ModifierKey, std::uint32_t> masks[] = {
        {rightCommand, 0x10}, {leftCommand, 0x8},     {leftShift, 0x2},
        {leftOption, 0x20},   {leftControl, 0x1},     {rightShift, 0x4},
        {rightOption, 0x40},  {rightControl, 0x2000}, {function, 0x800000},
    };
    for (const auto& [key, mask] : masks) {
        if (static_cast<std::int64_t>(key) == keyCode)
            return mask;
    }
    return std::nullopt;
}

} // namespace tovrin::host
