/*
 * Parses and writes JSON and reads typed values out of it. Parsing takes two passes: a scan of the
 * raw text rewrites the numbers and escapes that the parser refuses and notes excessive depth,
 * then the parser runs on the result, with a callback that cuts deep values only if the scan found
 * some. The lenient readers answer a mismatch with none, and most of the typed readers are built
 * on them by way of one shared check that tells null from a wrong type.
 */
#include "toolkit/json.h"

#include <QChar>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <string>

namespace tovrin {
namespace {

constexpr std::string_view replacementEscape = "\\ufffd";
constexpr std::string_view largestNumber = "1.7976931348623157e308";

// The cast matters where char is signed: isxdigit is undefined for negative values, which bytes
// beyond ASCII would be.
bool isHex(char byte) {
    return std::isxdigit(static_cast<unsigned char>(byte)) != 0;
}

/// The UTF-16 unit of the escape "\uXXXX" at `at`, if one stands there.
std::optional<char16_t> escapedUnit(std::string_view text, std::size_t at) {
    // The length is tested first, so `at` may be the end of the text, as when the scan looks for a
    // second half after the last escape.
    if (text.size() < at + 6 || text[at] != '\\' || text[at + 1] != 'u' ||
        !std::all_of(text.begin() + static_cast<std::ptrdiff_t>(at) + 2,
                     text.begin() + static_cast<std::ptrdiff_t>(at) + 6, isHex))
        return std::nullopt;
    unsigned unit = 0;
    std::from_chars(text.data() + at + 2, text.data() + at + 6, unit, 16);
    return static_cast<char16_t>(unit);
}

/// True for a number that is too large for a double. Its exponent, not its digits, decides: the parse
/// of such a number fails in a way that can't tell a huge number from a tiny one.
bool overflows(std::string_view number) {
    double ignored = 0;
    const auto [end, failure] = std::from_chars(number.data(), number.data() + number.size(), ignored);
    if (failure != std::errc::result_out_of_range)
        return false;
    // Without the sign, positions count from the first digit.
    const std::string_view digits = number.substr(number.starts_with('-') ? 1 : 0);
    const std::size_t exponentAt = std::min(digits.find_first_of("eE"), digits.size());
    const std::string_view mantissa = digits.substr(0, exponentAt);
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t firstDigit = mantissa.find_first_not_of("0.");
    // A mantissa of zeros is zero whatever its exponent.
    if (firstDigit == std::string_view::npos)
        return false;
    // The power of ten of the first digit that is not zero, plus the exponent.
    const auto order = static_cast<std::int64_t>(point) - static_cast<std::int64_t>(firstDigit) -
                       (firstDigit > point ? 0 : 1);
    std::int64_t exponent = 0;
    if (exponentAt < digits.size()) {
        std::string_view written = digits.substr(exponentAt + 1);
        // The sign is taken off and put back below, because from_chars accepts no plus and because
        // an exponent too long for 64 bits must still keep its direction.
        const bool negative = written.starts_with('-');
        if (written.starts_with('-') || written.starts_with('+'))
            written.remove_prefix(1);
        // Any exponent beyond this one is as far off the range of a double, and the sum below can't
        // overflow: the order is no larger than the length of the text.
        constexpr std::int64_t farthest = std::numeric_limits<std::int64_t>::max() / 2;
        if (std::from_chars(written.data(), written.data() + written.size(), exponent).ec != std::errc())
            exponent = farthest;
        exponent = std::min(exponent, farthest);
        exponent = negative ? -exponent : exponent;
    }
    // The number is known to be out of range, so the sign of the sum is enough: "0.001e400" gives
    // 1 - 4 + 400 = 397, too large, while "1e-400" gives 0 - 400, too small.
    return order + exponent > 0;
}

struct Scan {
    // Makes the parse use the cutting callback.
    bool tooDeep = false;
    /// Empty unless something had to be rewritten.
    std::string rewritten;
};

/// Finds what the grammar of JSON allows but the parser refuses, and rewrites it as the nearest value
/// it takes: a lone surrogate escape as U+FFFD, a number beyond a double as the largest double.
Scan scan(std::string_view text) {
    Scan result;
    // The text before this position is already dealt with. Replacements must therefore come in
    // rising order, each first appending the untouched stretch since the last one.
    std::size_t copied = 0;
    const auto replace = [&](std::size_t from, std::size_t to, std::string_view by) {
        result.rewritten.append(text.substr(copied, from - copied)).append(by);
        copied = to;
    };
    int depth = 0;
    for (std::size_t at = 0; at < text.size();) {
        const char byte = text[at];
        // Strings are walked to their closing quote, so that brackets and digits inside them count
        // neither as depth nor as numbers.
        if (byte == '"') {
            for (++at; at < text.size() && text[at] != '"';) {
                if (text[at] != '\\') {
                    ++at;
                } else if (const auto unit = escapedUnit(text, at); !unit) {
                    // Skips the escaped character too, so that an escaped quote does not end the
                    // string and the second of two backslashes does not start an escape.
                    at += 2;
                } else if (QChar::isHighSurrogate(*unit)) {
                    const auto next = escapedUnit(text, at + 6);
                    if (next && QChar::isLowSurrogate(*next)) {
                        at += 12;
                    } else {
                        replace(at, at + 6, replacementEscape);
                        at += 6;
                    }
                } else {
                    // A low half that gets here has no high half before it, since whole pairs are
                    // skipped above.
                    if (QChar::isLowSurrogate(*unit))
                        replace(at, at + 6, replacementEscape);
                    at += 6;
                }
            }
            ++at;
        } else if (byte == '-' || (byte >= '0' && byte <= '9')) {
            const std::size_t end = std::min(text.find_first_not_of("0123456789+-.eE", at), text.size());
            if (const std::string_view number = text.substr(at, end - at); overflows(number))
                replace(at, end, byte == '-' ? "-" + std::string(largestNumber) : std::string(largestNumber));
            at = end;
        } else {
            // Once the flag is set, `++depth` is no longer evaluated. The count serves only to set
            // the flag, so it need not be right after that.
            if (byte == '[' || byte == '{')
                result.tooDeep = result.tooDeep || ++depth > maxJsonDepth;
            else if (byte == ']' || byte == '}')
                --depth;
            ++at;
        }
    }
    // With no replacement `rewritten` stays empty, which tells the caller to parse the original
    // bytes.
    if (copied > 0)
        result.rewritten.append(text.substr(copied));
    return result;
}

/// Keeps the outer levels of a value that nests too deeply and puts null where it goes deeper.
bool cutAtMaxDepth(int depth, Json::parse_event_t event, Json& parsed) {
    // The parser counts the outermost value as depth 0, so this is the 201st level. It is replaced
    // when it closes, and everything nested inside it goes with it.
    if (depth == maxJsonDepth &&
        (event == Json::parse_event_t::object_end || event == Json::parse_event_t::array_end))
        parsed = nullptr;
    // True keeps the value, now perhaps null, in its parent; false would drop it.
    return true;
}

// The message names the type that was found and leaves out the value.
[[noreturn]] void throwTypeError(const char* expected, const Json& value) {
    throw TypeError(QString("Expected %1, found %2").arg(expected, value.type_name()));
}

// `read` is what a lenient reader made of `value`. Null passes as none, so a missing member, which
// `member` gives as null, is no error.
template <typename T>
std::optional<T> typed(std::optional<T> read, const char* expected, const Json& value) {
    if (!read && !value.is_null())
        throwTypeError(expected, value);
    return read;
}

} // namespace

std::optional<Json> tryParseJson(const QByteArray& bytes) {
    // The parser would take a NUL byte for the end of the input.
    if (bytes.contains('\0'))
        return std::nullopt;
    const Scan scanned = scan(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    // Only a view: `bytes` and `scanned` must both stay alive until the parse is over.
    const std::string_view text =
        scanned.rewritten.empty()
            ? std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))
            : std::string_view(scanned.rewritten);
    // The last argument turns exceptions off, so a syntax error comes back as a discarded value.
    Json value = Json::parse(text.begin(), text.end(),
                             scanned.tooDeep ? cutAtMaxDepth : Json::parser_callback_t(), false);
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

// Invalid UTF-8 inside a text is written as U+FFFD, where the default handler would throw.
QByteArray encodeJson(const Json& value, int indent) {
    return QByteArray::fromStdString(value.dump(indent, ' ', false, Json::error_handler_t::replace));
}

// The result refers into `object` or to one shared null, so it must not be used after `object` is
// gone.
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

// Takes integers as well; beyond 2^53 they may be rounded.
std::optional<double> asNumber(const Json& value) {
    return value.is_number() ? std::optional(value.get<double>()) : std::nullopt;
}

// The parser stores integers without a minus sign as unsigned, so those from 2^63 up are turned
// away here rather than wrapping to negative numbers.
std::optional<std::int64_t> asInteger(const Json& value) {
    if (!value.is_number_integer() ||
        (value.is_number_unsigned() && !std::in_range<std::int64_t>(value.get<std::uint64_t>())))
        return std::nullopt;
    return value.get<std::int64_t>();
}

std::optional<std::int64_t> asTruncated(const Json& value) {
    using Limits = std::numeric_limits<std::int64_t>;
    // Integers go first, since a detour through double would lose digits beyond 2^53.
    if (const auto integer = asInteger(value))
        return integer;
    const auto number = asNumber(value);
    if (!number || std::isnan(*number))
        return std::nullopt;
    // Converting a double outside the 64-bit range is undefined, so such values are held to the
    // limits before the cast. Unsigned integers from 2^63 up also end here, as the maximum.
    if (std::abs(*number) >= 0x1p63)
        return *number > 0 ? Limits::max() : Limits::min();
    return static_cast<std::int64_t>(*number);
}

// One element that is no text, null included, makes the whole result none; an empty list gives an
// empty list.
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

// The text "5" and the number 5 give the same result, so the type can't be recovered from it.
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

// Returns its argument by reference, so a temporary must not be passed if the result is kept.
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

// Does not go through `typed`, which would let null pass.
QString requiredText(const Json& value) {
    const auto text = asText(value);
    if (!text)
        throwTypeError("a text", value);
    return *text;
}

} // namespace tovrin
