/*
 * Translates a menu id into an action without looking at the menu's state. Fixed ids are compared
 * first, then the prefixes whose remainder carries a value.
 */
#include "app/menubar/menu_actions.h"

#include "app/l10n/app_language.h"

#include <array>
#include <optional>
#include <utility>

namespace tovrin {
namespace {

using enum MenuActionKind;

// These go before the prefixes, or "mic.default" would be read as a microphone with the id
// "default".
constexpr std::array<std::pair<const char*, MenuActionKind>, 16> exactIds{{
    {"notice", notice},
    {"model", openModel},
    {"addKey", openSettings},
    {"cancel", cancelDictation},
    {"dictation", toggleDictation},
    {"mode.hold", holdMode},
    {"mode.toggle", toggleMode},
    {"refine", togglePolish},
    {"copyLast", copyLast},
    {"pasteLast", pasteLast},
    {"mic.default", defaultMicrophone},
    {"lang.system", language},
    {"call.talker", openSettings},
    {"call.missed", nothing},
    {"call.answer", openSettings},
    {"call.hangup", nothing},
}};

/// Digits alone, with an optional minus: no blanks, no plus, no fraction.
std::optional<std::int64_t> decimal(const QString& text) {
    // toLongLong alone would accept "+5" and surrounding blanks, so the characters are checked
    // beforehand.
    const QStringView digits = text.startsWith('-') ? QStringView(text).mid(1) : QStringView(text);
    if (digits.isEmpty() || !std::ranges::all_of(digits, [](QChar c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    bool ok = false;
    // Digits can still overflow: 9223372036854775808 is one too large, clears ok and gives no
    // value.
    const std::int64_t value = text.toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

} // namespace

MenuAction menuActionFor(const QString& id) {
    for (const auto& [exact, kind] : exactIds) {
        if (id == QLatin1String(exact))
            return {.kind = kind, .text = kind == language ? QString("system") : QString()};
    }
    // A known prefix with a bad remainder ends here with the default action, whose kind is
    // nothing.
    if (id.startsWith("lang.")) {
        if (const auto code = matchLanguageCode(id.mid(5)))
            return {.kind = language, .text = nameOf(*code)};
        return {};
    }
    if (id.startsWith("hotkey.")) {
        if (const auto code = decimal(id.mid(7)))
            return {.kind = holdKey, .number = *code};
        return {};
    }
    if (id.startsWith("recent.")) {
        // The index is not held against the list, and "recent.-1" gives -1, so the range is for
        // the receiver to check.
        if (const auto index = decimal(id.mid(7)))
            return {.kind = copyRecent, .number = *index};
        return {};
    }
    // "mic." alone is four characters long and names no device. A longer id is passed on as it
    // stands, further dots included.
    if (id.startsWith("mic.") && id.size() > 4)
        return {.kind = microphone, .text = id.mid(4)};
    return {};
}

} // namespace tovrin
