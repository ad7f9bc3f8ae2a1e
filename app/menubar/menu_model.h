// The status menu as a value: what it is built from, how, and the map that the host renders.
#pragma once

#include "app/bridge/native_bridge.h"
#include "app/dictation/speech/engine_factory.h"
#include "app/menubar/menu_prefs.h"
#include "app/platform/audio_recorder.h"

#include <QStringList>

#include <vector>

namespace tovrin {

class AppLocalizations;

/// The member name is the `icon` word sent to the host.
enum class MenubarIcon { recording, processing, idle, warning, off };
constexpr auto enumNames(MenubarIcon) {
    return std::array{"recording", "processing", "idle", "warning", "off"};
}

/// In the order in which they push each other aside.
enum class MenubarNotice { accessibility, microphone, secureInput, openaiKey };

/// A hold key on offer, with its names in the menu's language.
struct MenuHotkey {
    std::int64_t keyCode = 0;
    /// The full name, for the key's item.
    QString keyName;
    /// The short name, for the status line.
    QString label;

    bool operator==(const MenuHotkey&) const = default;
};

/// Everything the menu shows, read afresh for every refresh.
struct MenuSnapshot {
    QString appName = "Tovrin";
    std::optional<QString> allowanceLine;
    std::optional<QString> appVersion;
    IndicatorState state = IndicatorState::idle;
    MenuPrefs prefs;
    std::vector<MenuHotkey> hotkeyChoices;
    std::int64_t holdKeyCode = 61;
    bool accessibilityTrusted = false;
    QString microphoneStatus = "notDetermined";
    bool refineAvailable = false;
    bool openAiKeyMissing = false;
    /// Missing, and a polish would use it: only then does the menu warn of it.
    bool openAiKeyNeeded = false;
    bool refineOn = false;
    /// The output of the newest dictations, newest first.
    QStringList recentTexts;
    std::vector<InputDevice> inputDevices;
    /// "system" or a language code.
    QString appLanguageSetting = "system";
    SecureInputState secureInput;
    /// From 0 to 1 while the speech model downloads or is checked.
    std::optional<double> downloadProgress;
    std::optional<DictationIssue> missingPart;
};

struct MenuItem {
    bool separator = false;
    /// What the host sends back when the item is chosen; an item without one is disabled.
    std::optional<QString> id;
    QString title;
    bool enabled = true;
    bool ticked = false;
    /// Present for a submenu.
    std::optional<std::vector<MenuItem>> children;
    /// The key equivalent, one character.
    std::optional<QString> key;

    static MenuItem separatorItem() { return {.separator = true, .enabled = false}; }

    bool operator==(const MenuItem&) const = default;
};

struct MenuModel {
    MenubarIcon icon = MenubarIcon::idle;
    QString tooltip;
    bool hotkeyEnabled = true;
    std::vector<MenuItem> items;

    bool operator==(const MenuModel&) const = default;
};

/// The whole menu, from the snapshot alone, in the language of `t`.
MenuModel buildMenu(const MenuSnapshot& snapshot, const AppLocalizations& t);

/// The `setMenubar` map. Equal menus give equal JSON text, different ones different text.
Json menuToMap(const MenuModel& model);
Json menuItemToMap(const MenuItem& item);

std::optional<MenubarNotice> pickNotice(const MenuSnapshot& snapshot);

/// On one line with single blanks, and at most 30 code points and "…": dictated text may hold anything.
QString shortenMenuText(const QString& text);

/// The short name of the hold key, or of the first choice when the setting names none of them.
QString currentHotkeyLabel(const MenuSnapshot& snapshot);

QString missingPieceText(DictationIssue issue, const AppLocalizations& t);

} // namespace tovrin
