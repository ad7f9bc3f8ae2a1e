// Enumerations whose member names are the words stored or sent.
//
//     enum class HoldMode { hold, toggle };
//     constexpr auto enumNames(HoldMode) { return std::array{"hold", "toggle"}; }
#pragma once

#include <QString>

#include <array>
#include <optional>

namespace tovrin {

template <typename E>
concept NamedEnum = requires(E value) { enumNames(value); };

template <NamedEnum E>
QString nameOf(E value) {
    return QString::fromLatin1(enumNames(value).at(static_cast<std::size_t>(value)));
}

/// Every member, in declared order.
template <NamedEnum E>
constexpr auto enumValues() {
    std::array<E, enumNames(E{}).size()> values{};
    for (std::size_t index = 0; index < values.size(); ++index)
        values[index] = static_cast<E>(index);
    return values;
}

template <NamedEnum E>
std::optional<E> enumByName(const std::optional<QString>& name) {
    for (const E value : enumValues<E>()) {
        if (nameOf(value) == name)
            return value;
    }
    return std::nullopt;
}

template <NamedEnum E>
E enumByName(const std::optional<QString>& name, E fallback) {
    return enumByName<E>(name).value_or(fallback);
}

} // namespace tovrin
