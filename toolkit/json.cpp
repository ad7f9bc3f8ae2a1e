#include "toolkit/json.h"

#include <limits>

namespace tovrin {
namespace {

// Copying, comparing and writing a value recurse, so depth is what could overflow the stack.
constexpr int maxDepth = 200;

bool nestsTooDeeply(const QByteArray& bytes) {
    int depth = 0;
    bool inText = false;
    bool escaped = false;
    for (const char byte : bytes) {
        if (inText) {
            inText = escaped || byte != '"';
            escaped = !escaped && byte == '\\';
        } else if (byte == '"') {
            inText = true;
        } else if (byte == '[' || byte == '{') {
            if (++depth > maxDepth)
                return true;
        } else if (byte == ']' || byte == '}') {
            --depth;
        }
    }
    return false;
}

[[noreturn]] void throwTypeError(const char* expected, const Json& value) {
    throw TypeError(QString("Expected %1, found %2").arg(expected, value.type_name()));
}

template <typename T>
std::optional<T> typed(std::optional<T> read, const char* expected, const Json& value) {
    if (!read && !value.is_null())
        throwTypeError(expected, value);
    return read;
}

} // namespace

std::optional<Json> tryParseJson(const QByteArray& bytes) {
    // The parser would take a NUL byte for the end of the input.
    if (bytes.contains('\0') || nestsTooDeeply(bytes))
        return std::nullopt;
    Json value = Json::parse(bytes.cbegin(), bytes.cend(), nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return std::make_optional(std::move(value));
}

Json parseJson(const QByteArray& bytes) {
    auto value = tryParseJson(bytes);
    if (!value)
        throw FormatError("Not valid JSON");
    return std::move(*value);
}

QByteArray encodeJson(const Json& value, int indent) {
    return QByteArray::fromStdString(value.dump(indent, ' ', false, Json::error_handler_t::replace));
}

const Json& member(const Json& object, std::string_view key) {
    static const Json null;
    const auto found = object.find(key);
    return found == object.end() ? null : *found;
}

std::optional<QString> asText(const Json& value) {
    if (!value.is_string())
        return std::nullopt;
    return QString::fromStdString(value.get_ref<const std::string&>());
}

std::optional<bool> asBool(const Json& value) {
    return value.is_boolean() ? std::optional(value.get<bool>()) : std::nullopt;
}

std::optional<double> asNumber(const Json& value) {
    return value.is_number() ? std::optional(value.get<double>()) : std::nullopt;
}

std::optional<std::int64_t> asInteger(const Json& value) {
    if (!value.is_number_integer() ||
        (value.is_number_unsigned() && !std::in_range<std::int64_t>(value.get<std::uint64_t>())))
        return std::nullopt;
    return value.get<std::int64_t>();
}

std::optional<std::int64_t> asTruncated(const Json& value) {
    using Limits = std::numeric_limits<std::int64_t>;
    if (const auto integer = asInteger(value))
        return integer;
    const auto number = asNumber(value);
    if (!number || std::isnan(*number))
        return std::nullopt;
    if (std::abs(*number) >= 0x1p63)
        return *number > 0 ? Limits::max() : Limits::min();
    return static_cast<std::int64_t>(*number);
}

std::optional<QStringList> asTextList(const Json& value) {
    if (!value.is_array())
        return std::nullopt;
    QStringList texts;
    for (const Json& element : value) {
        const auto text = asText(element);
        if (!text)
            return std::nullopt;
        texts.append(*text);
    }
    return texts;
}

bool isTrue(const Json& value) {
    return asBool(value).value_or(false);
}

QString textForm(const Json& value) {
    const auto text = asText(value);
    return text ? *text : QString::fromUtf8(encodeJson(value));
}

std::optional<QString> typedText(const Json& value) {
    return typed(asText(value), "a text", value);
}

std::optional<bool> typedBool(const Json& value) {
    return typed(asBool(value), "true or false", value);
}

std::optional<std::int64_t> typedInteger(const Json& value) {
    return typed(asInteger(value), "an integer", value);
}

std::optional<std::int64_t> typedTruncated(const Json& value) {
    return typed(asTruncated(value), "a number", value);
}

std::optional<QStringList> typedTextList(const Json& value) {
    return typed(asTextList(value), "a list of texts", value);
}

const Json& typedList(const Json& value) {
    if (!value.is_array() && !value.is_null())
        throwTypeError("a list", value);
    return value;
}

const Json& typedObject(const Json& value) {
    if (!value.is_object() && !value.is_null())
        throwTypeError("an object", value);
    return value;
}

QString requiredText(const Json& value) {
    const auto text = asText(value);
    if (!text)
        throwTypeError("a text", value);
    return *text;
}

} // namespace tovrin
