/*
 * Builds the menu from a snapshot of the application and writes it out as JSON, keeping no state
 * between calls. buildMenu picks the most pressing notice once and passes it on to the status
 * line, the icon and the first item. Smaller helpers make the submenus, whose ids carry the value
 * that menuActionFor later reads back. menuToMap then turns the finished model into JSON, going
 * down into submenus by recursion.
 */
#include "app/menubar/menu_model.h"

#include "app/l10n/localizations.h"
#include "toolkit/text.h"

#include <cmath>

namespace tovrin {
namespace {

constexpr qsizetype menuTextLength = 30;
constexpr qsizetype recentCount = 5;

struct StatusLine {
    QString text;
    /// Only a missing engine part makes the line an item that leads somewhere.
    bool leadsToModel = false;
};

// The order of the tests is the ranking, and the first that holds gives the line: a recording
// during a download shows as listening, not as a percentage.
StatusLine statusLine(const MenuSnapshot& s, std::optional<MenubarNotice> notice, const AppLocalizations& t) {
    if (s.state == IndicatorState::recording)
        return {t.listening()};
    if (s.state == IndicatorState::processing)
        return {t.processing()};
    // Must come before the percentage, which would otherwise show a finished download as 100 while
    // the file is being checked.
    if (s.downloadProgress == 1.0)
        return {t.checkingDictationFile()};
    // Tests whether a progress is set, so 0.0 counts and shows 0. Rounding down keeps 100 from
    // showing early: 0.996 gives 99.
    if (s.downloadProgress)
        return {t.downloadingOfflineDictation(static_cast<qint64>(std::floor(*s.downloadProgress * 100)))};
    if (!s.prefs.dictationEnabled)
        return {t.dictationOff()};
    // Only the two permission notices have a status text. With another notice the line falls
    // through to the tests below, and the notice shows as an item of its own.
    if (notice == MenubarNotice::accessibility)
        return {t.permissionNeededAccessibility()};
    if (notice == MenubarNotice::microphone)
        return {t.permissionNeededMicrophone()};
    if (s.missingPart)
        return {missingPieceText(*s.missingPart, t), true};
    if (s.allowanceLine)
        return {*s.allowanceLine};
    return {t.readyWithDetail(currentHotkeyLabel(s))};
}

// The ranking matches the status line's except that a download plays no part. Being switched off
// hides a warning, so a missing permission shows the warning icon only while dictation is enabled.
MenubarIcon iconFor(const MenuSnapshot& s, std::optional<MenubarNotice> notice) {
    if (s.state == IndicatorState::recording)
        return MenubarIcon::recording;
    if (s.state == IndicatorState::processing)
        return MenubarIcon::processing;
    if (!s.prefs.dictationEnabled)
        return MenubarIcon::off;
    return notice || s.missingPart ? MenubarIcon::warning : MenubarIcon::idle;
}

QString noticeText(MenubarNotice notice, const MenuSnapshot& s, const AppLocalizations& t) {
    switch (notice) {
    case MenubarNotice::accessibility: return t.turnOnAccessibilityMenu();
    case MenubarNotice::microphone: return t.allowMicrophoneMenu();
    case MenubarNotice::secureInput:
        // A blank holder counts as none and gets the general text. Simplifying turns line breaks
        // in the name into spaces, so the item stays on one line.
        if (const auto holder = nonBlank(s.secureInput.holder))
            return t.secureInputBlockedWithDetail(holder->simplified());
        return t.secureInputBlocked();
    case MenubarNotice::openaiKey: return t.addOpenaiKey();
    }
    return {};
}

MenuItem action(const QString& id, const QString& title, bool enabled = true, bool ticked = false) {
    return {.id = id, .title = title, .enabled = enabled, .ticked = ticked};
}

// Has no id, so a click could not be told apart from others; menuItemToMap writes such an item as
// disabled in any case.
MenuItem label(const QString& title) {
    return {.title = title, .enabled = false};
}

MenuItem submenu(const QString& id, const QString& title, std::vector<MenuItem> children) {
    return {.id = id, .title = title, .children = std::move(children)};
}

std::vector<MenuItem> hotkeyItems(const MenuSnapshot& s, const AppLocalizations& t) {
    std::vector<MenuItem> items;
    // The three more are the separator and the two modes.
    items.reserve(s.hotkeyChoices.size() + 3);
    // The key code goes into the id and is read back by menuActionFor. A hold key that is not
    // among the choices leaves them all without a tick.
    for (const MenuHotkey& choice : s.hotkeyChoices)
        items.push_back(action("hotkey." + QString::number(choice.keyCode), choice.keyName, true,
                               choice.keyCode == s.holdKeyCode));
    items.push_back(MenuItem::separatorItem());
    items.push_back(action("mode.hold", t.holdToTalk(), true, s.prefs.holdMode == HoldMode::hold));
    items.push_back(
        action("mode.toggle", t.toggleModeDescription(), true, s.prefs.holdMode == HoldMode::toggle));
    return items;
}

std::vector<MenuItem> recentItems(const MenuSnapshot& s, const AppLocalizations& t) {
    std::vector<MenuItem> items;
    // mid stops at the end of a shorter list. The cut starts at 0, so the number in the id is also
    // the index in recentTexts, and "recent.0" is its first entry.
    const auto texts = s.recentTexts.mid(0, recentCount);
    for (qsizetype index = 0; index < texts.size(); ++index)
        items.push_back(action("recent." + QString::number(index), shortenMenuText(texts[index])));
    if (texts.isEmpty())
        items.push_back(label(t.nothingDictatedYet()));
    items.push_back(MenuItem::separatorItem());
    items.push_back(action("pasteLast", t.pasteLastDictationAgain(), !texts.isEmpty()));
    return items;
}

std::vector<MenuItem> microphoneItems(const MenuSnapshot& s, const AppLocalizations& t) {
    // The default is ticked only when no microphone is chosen. If the chosen one is not among the
    // devices, nothing in this submenu has a tick.
    std::vector<MenuItem> items{action("mic.default", t.systemDefault(), true, !s.prefs.micId)};
    // Without devices the separator would be left as the last item.
    if (!s.inputDevices.empty())
        items.push_back(MenuItem::separatorItem());
    for (const InputDevice& device : s.inputDevices)
        items.push_back(
            action("mic." + device.id, device.label.simplified(), true, s.prefs.micId == device.id));
    return items;
}

std::vector<MenuItem> languageItems(const MenuSnapshot& s, const AppLocalizations& t) {
    // Ticks compare the setting as stored, not the language it leads to: with "system" on a German
    // platform only this item is ticked, not German.
    std::vector<MenuItem> items{
        action("lang.system", t.matchSystem(), true, s.appLanguageSetting == "system"),
        MenuItem::separatorItem()};
    for (const AppLanguage language : enumValues<AppLanguage>())
        items.push_back(action("lang." + nameOf(language), nativeName(language), true,
                               s.appLanguageSetting == nameOf(language)));
    return items;
}

} // namespace

MenuModel buildMenu(const MenuSnapshot& s, const AppLocalizations& t) {
    // Picked before the rest because the status line, the icon and the items below depend on the
    // same answer.
    const auto notice = pickNotice(s);
    const StatusLine status = statusLine(s, notice, t);
    const QString versioned = s.appVersion ? s.appName + " " + *s.appVersion : s.appName;
    const bool busy = s.state == IndicatorState::recording || s.state == IndicatorState::processing;
    const MenuItem separator = MenuItem::separatorItem();

    std::vector<MenuItem> items;
    if (notice) {
        // Secure input gives a plain label. The other notices can be clicked and share the id
        // "notice", so the receiver has to find out for itself which one was meant.
        items.push_back(notice == MenubarNotice::secureInput ? label(noticeText(*notice, s, t))
                                                             : action("notice", noticeText(*notice, s, t)));
    }
    items.push_back(status.leadsToModel ? action("model", status.text) : label(status.text));
    if (busy)
        items.push_back(action("cancel", t.cancelRecording()));
    items.push_back(separator);
    items.push_back(action("dictation", t.dictationOn(), true, s.prefs.dictationEnabled));
    items.push_back(submenu("hotkey", t.dictationKey(), hotkeyItems(s, t)));
    // The setting may be on while polishing is unavailable; the item is then greyed out and shows
    // no tick.
    items.push_back(action("refine", t.polishOn(), s.refineAvailable, s.refineAvailable && s.refineOn));
    // The notice for a needed key already shows this same text at the top, so the item would
    // appear twice.
    if (s.openAiKeyMissing && notice != MenubarNotice::openaiKey)
        items.push_back(action("addKey", t.addOpenaiKey()));
    items.push_back(separator);
    items.push_back(action("copyLast", t.copyLastDictation(), !s.recentTexts.isEmpty()));
    items.push_back(submenu("recent", t.recentDictations(), recentItems(s, t)));
    items.push_back(separator);
    items.push_back(submenu("mic", t.microphone(), microphoneItems(s, t)));
    items.push_back(submenu("lang", t.language(), languageItems(s, t)));
    items.push_back(separator);
    MenuItem settings = action("settings", t.openSettingsMenu());
    settings.key = ",";
    items.push_back(settings);
    items.push_back(label(versioned));
    MenuItem quit = action("quit", t.quitApp(s.appName));
    quit.key = "q";
    items.push_back(quit);

    // The tooltip repeats the status line, so it follows the same ranking.
    return {
        .icon = iconFor(s, notice),
        .tooltip = versioned + " — " + status.text,
        .hotkeyEnabled = s.prefs.dictationEnabled,
        .items = std::move(items),
    };
}

Json menuItemToMap(const MenuItem& item) {
    // A separator is written with this one mark, and its other fields are ignored.
    if (item.separator)
        return {{"sep", true}};
    Json map = Json::object();
    putIfSet(map, "id", item.id);
    map["title"] = item.title;
    // Only departures from a plain item are written: a reader must take a missing "enabled" as
    // true and a missing "checked" as false.
    if (!item.enabled || !item.id)
        map["enabled"] = false;
    if (item.ticked)
        map["checked"] = true;
    putIfSet(map, "key", item.key);
    // Tests whether children are set, not whether there are some, so an empty submenu still gets
    // an empty array and stays a submenu.
    if (item.children) {
        Json children = Json::array();
        for (const MenuItem& child : *item.children)
            children.push_back(menuItemToMap(child));
        map["children"] = std::move(children);
    }
    return map;
}

Json menuToMap(const MenuModel& model) {
    Json items = Json::array();
    for (const MenuItem& item : model.items)
        items.push_back(menuItemToMap(item));
    Json map = Json::object();
    map["icon"] = nameOf(model.icon);
    map["tooltip"] = model.tooltip;
    map["hotkeyEnabled"] = model.hotkeyEnabled;
    map["items"] = std::move(items);
    return map;
}

// The order is the ranking, and one notice is shown at a time: a missing permission hides a
// missing key until it is granted.
std::optional<MenubarNotice> pickNotice(const MenuSnapshot& s) {
    if (!s.accessibilityTrusted)
        return MenubarNotice::accessibility;
    // Anything but this exact text counts as not allowed, an empty or unknown status included.
    if (s.microphoneStatus != "authorized")
        return MenubarNotice::microphone;
    // Blocked input matters only while dictation is on; otherwise the search goes on to the key.
    if (s.secureInput.blocked && s.prefs.dictationEnabled)
        return MenubarNotice::secureInput;
    if (s.openAiKeyNeeded)
        return MenubarNotice::openaiKey;
    return std::nullopt;
}

QString shortenMenuText(const QString& text) {
    // `simplified` takes every white space of Unicode, line and paragraph separators too.
    return ellipsized(text.simplified(), menuTextLength);
}

QString currentHotkeyLabel(const MenuSnapshot& s) {
    // front() below needs at least one choice.
    if (s.hotkeyChoices.empty())
        return {};
    const auto held = std::ranges::find(s.hotkeyChoices, s.holdKeyCode, &MenuHotkey::keyCode);
    // An unknown hold key falls back to the first choice, so the ready line names that key
    // although the submenu ticks none.
    return (held != s.hotkeyChoices.end() ? *held : s.hotkeyChoices.front()).label;
}

QString missingPieceText(DictationIssue issue, const AppLocalizations& t) {
    // Any issue other than the model gets the text about the executable, so a new kind of issue
    // needs its own case here.
    return issue == DictationIssue::model ? t.dictationFileNeeded() : t.checkPathDictationExecutable();
}

} // namespace tovrin
