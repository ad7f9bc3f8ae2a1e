// What a menu item's id asks for, read from the id alone.
#pragma once

#include <QString>

#include <cstdint>

namespace tovrin {

enum class MenuActionKind {
    notice,
    openModel,
    openSettings,
    cancelDictation,
    toggleDictation,
    holdMode,
    toggleMode,
    togglePolish,
    copyLast,
    pasteLast,
    defaultMicrophone,
    language,
    holdKey,
    copyRecent,
    microphone,
    /// Accepted and left alone: ids of other versions, and anything unknown.
    nothing,
};

struct MenuAction {
    MenuActionKind kind = MenuActionKind::nothing;
    /// The language code or "system", or the microphone's id.
    QString text;
    /// The key code, or the index of a recent dictation.
    std::int64_t number = 0;

    bool operator==(const MenuAction&) const = default;
};

MenuAction menuActionFor(const QString& id);

} // namespace tovrin
