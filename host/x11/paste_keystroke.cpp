#include "host/x11/paste_keystroke.h"

#include <algorithm>
#include <utility>

namespace tovrin::host {
namespace {

/// Parts of window classes. Ctrl+V is not the paste key in these: xterm and rxvt-unicode bind nothing to
/// Ctrl+Shift+V and pass a literal ^V on, Emacs scrolls, Vim inserts the next key literally. Shift+Insert
/// pastes in every one of them. Other programs keep Ctrl+V: taking over PRIMARY would make GTK drop the
/// selection that the dictation is meant to replace.
constexpr std::pair<const char*, PasteKeystroke> programs[] = {
    {"emacs", {.shiftInsert = true}},
    {"gvim", {.shiftInsert = true, .fromPrimary = true}},
};

constexpr const char* terminals[] = {
    "terminal", "terminator", "terminology", "alacritty", "ghostty", "gnome.console",   "guake", "kgx",
    "kitty",    "konsole",    "ptyxis",      "rxvt",      "sakura",  "st-256color",     "tilda", "tilix",
    "wezterm",  "xterm",      "yakuake",     "roxterm",   "termite", "cool-retro-term",
};

bool contains(const QString& windowClass, const char* mark) {
    return windowClass.contains(mark, Qt::CaseInsensitive);
}

} // namespace

PasteKeystroke pasteKeystrokeFor(const QString& windowClass) {
    if (std::ranges::any_of(terminals, [&](const char* mark) { return contains(windowClass, mark); }))
        return {.shiftInsert = true, .fromPrimary = true};
    for (const auto& [mark, keystroke] : programs) {
        if (contains(windowClass, mark))
            return keystroke;
    }
    return {};
}

} // namespace tovrin::host
