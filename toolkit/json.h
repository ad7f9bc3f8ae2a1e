// JSON, which is also the form of channel values, and ways to read it that no input can crash.
#pragma once

#include "toolkit/errors.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string_view>

template <>
struct nlohmann::adl_serializer<QString> {
    static void to_json(ordered_json& json, const QString& text) { json = text.toStdString(); }
};

template <typename T>
struct nlohmann::adl_serializer<std::optional<T>> {
    static void to_json(ordered_json& json, const std::optional<T>& value) {
        json = value ? ordered_json(*value) : ordered_json();
    }
};

namespace tovrin {

/// Keeps the order of keys. A `QString`, a `QStringList` and an optional (null when empty) convert to it.
/// Beware that `Json{x}` is an array holding x.
using Json = nlohmann::ordered_json;

/// How deep `tryParseJson` keeps a value. Copying, comparing and writing a value recurse, so depth is what
/// could overflow the stack.
constexpr int maxJsonDepth = 200;

/// None for anything but JSON in UTF-8. What the grammar allows but no value holds is read as the nearest
/// value: a lone surrogate escape as U+FFFD, a number beyond a double as the largest one, and whatever
/// nests deeper than 200 levels as null.
std::optional<Json> tryParseJson(const QByteArray& bytes);
/// As above, failing with a `FormatError` that does not quote the input.
Json parseJson(const QByteArray& bytes);

/// Compact, or with `indent` blanks for each level.
QByteArray encodeJson(const Json& value, int indent = -1);

/// The member, or null when it is missing or `object` is no object.
const Json& member(const Json& object, std::string_view key);

/// Sets the member only when there is a value.
template <typename T>
void putIfSet(Json& object, const char* key, const std::optional<T>& value) {
    if (value)
        object[key] = *value;
}

/// Sets the member unless the value is the one that a reader assumes anyway.
template <typename T>
void putUnless(Json& object, const char* key, const T& value, const T& assumed) {
    if (value != assumed)
        object[key] = value;
}

// Lenient readers: none for a value of any other type.

std::optional<QString> asText(const Json& value);
std::optional<bool> asBool(const Json& value);
std::optional<double> asNumber(const Json& value);
/// A number written without a fraction that fits 64 bits.
std::optional<std::int64_t> asInteger(const Json& value);
/// Any number, truncated, and held to the range of 64 bits.
std::optional<std::int64_t> asTruncated(const Json& value);
/// A list of nothing but texts.
std::optional<QStringList> asTextList(const Json& value);
bool isTrue(const Json& value);
/// A text as it is, anything else as compact JSON.
QString textForm(const Json& value);

// Typed readers: none for null, a `TypeError` for a value of another type.

std::optional<QString> typedText(const Json& value);
std::optional<bool> typedBool(const Json& value);
std::optional<std::int64_t> typedInteger(const Json& value);
std::optional<std::int64_t> typedTruncated(const Json& value);
std::optional<QStringList> typedTextList(const Json& value);
/// The value itself when it is a list or null; null iterates as empty.
const Json& typedList(const Json& value);
/// The value itself when it is an object or null; null iterates as empty.
const Json& typedObject(const Json& value);
/// A `TypeError` also for null.
QString requiredText(const Json& value);

} // namespace tovrin
