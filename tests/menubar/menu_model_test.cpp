/*
 * Checks how buildMenu turns a MenuSnapshot into a MenuModel, and how menuToMap writes that model
 * as the JSON meant for the host. The menu tests start from wellSnapshot, change the fields that
 * matter and build the menu in English. They then look up items by id with findItem, compare
 * titles with outline, or compare the encoded form. No controller or host takes part: what the
 * menu shows comes from the snapshot and the chosen language.
 */
#include "app/l10n/localizations.h"
#include "app/menubar/menu_model.h"
#include "tests/support/support.h"

namespace tovrin::test {
namespace {

using testing::ElementsAre;

const AppLocalizations& english() {
    return lookupAppLocalizations(Locale::parse("en"));
}

/// Everything granted and in order, as after a normal start.
MenuSnapshot wellSnapshot() {
    // The order of hotkeyChoices matters: with no holdKeyCode set, the first choice, 61, supplies
    // the label, so the status reads Ready · Right Option. Each choice holds a key code, the title
    // used in the menu and the shorter label used in the status.
    return {
        .appName = "Tovrin",
        .appVersion = "1.2",
        .hotkeyChoices = {{61, "Right Option (⌥)", "Right Option"}, {58, "Left Option (⌥)", "Left Option"}},
        .accessibilityTrusted = true,
        .microphoneStatus = "authorized",
        .refineAvailable = true,
        .refineOn = true,
    };
}

// Searches depth first, each item before its children, and gives null when the id is absent. The
// pointer refers into the given list, so the MenuModel must outlive it; a result taken from a
// temporary menu may be used only within the same full expression.
const MenuItem* findItem(const std::vector<MenuItem>& items, const QString& id) {
    for (const MenuItem& item : items) {
        if (item.id == id)
            return &item;
        if (item.children) {
            if (const MenuItem* found = findItem(*item.children, id))
                return found;
        }
    }
    return nullptr;
}

/// Titles, with "-" for a separator and "(id)" after an item that has one.
QStringList outline(const std::vector<MenuItem>& items) {
    QStringList lines;
    for (const MenuItem& item : items)
        lines << (item.separator ? "-" : item.title + (item.id ? " (" + *item.id + ")" : ""));
    return lines;
}

TEST(MenuMap, AWellMenuIsSentInItsFixedForm) {
    MenuSnapshot snapshot = wellSnapshot();
    snapshot.recentTexts = {"Hello there"};
    snapshot.inputDevices = {{"usb-1", "USB Mic"}};
    snapshot.prefs.micId = "usb-1";
    snapshot.appLanguageSetting = "de";
    // The whole map is compared, so a key that is left out matters as much as one that is present:
    // items carry enabled only when it is false and checked only when it is true.
    EXPECT_EQ(menuToMap(buildMenu(snapshot, english())), Json::parse(R"json({
        "icon": "idle", "tooltip": "Tovrin 1.2 — Ready · Right Option", "hotkeyEnabled": true,
        "items": [
          {"title": "Ready · Right Option", "enabled": false},
          {"sep": true},
          {"id": "dictation", "title": "Dictation on", "checked": true},
          {"id": "hotkey", "title": "Dictation key", "children": [
            {"id": "hotkey.61", "title": "Right Option (⌥)", "checked": true},
            {"id": "hotkey.58", "title": "Left Option (⌥)"},
            {"sep": true},
            {"id": "mode.hold", "title": "Hold to talk", "checked": true},
            {"id": "mode.toggle", "title": "Press to start, press again to stop"}]},
          {"id": "refine", "title": "Polish on", "checked": true},
          {"sep": true},
          {"id": "copyLast", "title": "Copy last dictation"},
          {"id": "recent", "title": "Recent dictations", "children": [
            {"id": "recent.0", "title": "Hello there"},
            {"sep": true},
            {"id": "pasteLast", "title": "Paste last dictation again"}]},
          {"sep": true},
          {"id": "mic", "title": "Microphone", "children": [
            {"id": "mic.default", "title": "System default"},
            {"sep": true},
            {"id": "mic.usb-1", "title": "USB Mic", "checked": true}]},
          {"id": "lang", "title": "Language", "children": [
            {"id": "lang.system", "title": "Match system"},
            {"sep": true},
            {"id": "lang.ko", "title": "한국어"}, {"id": "lang.en", "title": "English"},
            {"id": "lang.ja", "title": "日本語"}, {"id": "lang.zh", "title": "中文"},
            {"id": "lang.es", "title": "Español"}, {"id": "lang.fr", "title": "Français"},
            {"id": "lang.de", "title": "Deutsch", "checked": true}, {"id": "lang.pt", "title": "Português"}]},
          {"sep": true},
          {"id": "settings", "title": "Open Settings…", "key": ","},
          {"title": "Tovrin 1.2", "enabled": false},
          {"id": "quit", "title": "Quit Tovrin", "key": "q"}]})json"));
    // Equal menus give equal text, which is what decides whether the host is called again.
    EXPECT_EQ(encodeJson(menuToMap(buildMenu(snapshot, english()))),
              encodeJson(menuToMap(buildMenu(snapshot, english()))));
}

struct StateCase {
    const char* name;
    std::function<void(MenuSnapshot&)> change;
    MenubarIcon icon;
    // The title of the status line, and also the part of the tooltip after the app name and
    // version.
    QString status;
    /// The first item's title when there is a notice, and whether it can be chosen.
    std::optional<QString> notice;
    bool noticeChosen = true;
};

TEST(MenuStates, EachStateHasItsIconStatusAndNotice) {
    // Progress 0.456 reads 45%, cut and not rounded, and 1.0 means that the file is being checked.
    // Hold key 58 is among the choices and names Left Option, whereas 55 is not and falls back to
    // the first choice.
    const std::vector<StateCase> cases{
        {"well", [](MenuSnapshot&) {}, MenubarIcon::idle, "Ready · Right Option", {}},
        {"recording",
         [](MenuSnapshot& s) { s.state = IndicatorState::recording; },
         MenubarIcon::recording,
         "Listening",
         {}},
        {"processing",
         [](MenuSnapshot& s) { s.state = IndicatorState::processing; },
         MenubarIcon::processing,
         "Processing",
         {}},
        {"downloading",
         [](MenuSnapshot& s) { s.downloadProgress = 0.456; },
         MenubarIcon::idle,
         "Downloading for offline dictation · 45%",
         {}},
        {"checking the download",
         [](MenuSnapshot& s) { s.downloadProgress = 1.0; },
         MenubarIcon::idle,
         "Checking dictation file…",
         {}},
        {"secure input while off",
         [](MenuSnapshot& s) {
             // Secure input matters for the shortcut, so with dictation off it brings neither the
             // warning icon nor a notice.
             s.secureInput = {true, "Terminal"};
             s.prefs.dictationEnabled = false;
         },
         MenubarIcon::off,
         "Dictation off",
         {}},
        {"secure input",
         [](MenuSnapshot& s) {
             // The holder's name contains a line break and doubled spaces; each run of white space
             // becomes one space in the notice.
             s.secureInput = {true, "Pass\nwords  App"};
         },
         MenubarIcon::warning, "Ready · Right Option",
         "⚠︎ Another app turned on Secure Input, so the shortcut is blocked — Pass words App", false},
        {"secure input, no holder",
         [](MenuSnapshot& s) {
             s.secureInput = {true, {}};
         },
         MenubarIcon::warning, "Ready · Right Option",
         "⚠︎ Another app turned on Secure Input, so the shortcut is blocked", false},
        {"no permissions",
         [](MenuSnapshot& s) {
             // Both permissions are missing, and Accessibility comes first; the microphone is
             // named once Accessibility is granted, as in the next row.
             s.accessibilityTrusted = false;
             s.microphoneStatus = "denied";
         },
         MenubarIcon::warning, "Permission needed — Accessibility", "⚠︎ Turn on Accessibility…"},
        {"no microphone", [](MenuSnapshot& s) { s.microphoneStatus = "notDetermined"; }, MenubarIcon::warning,
         "Permission needed — Microphone", "⚠︎ Allow the microphone…"},
        {"no key, and a polish would use one",
         [](MenuSnapshot& s) {
             // Both flags are needed for the notice: a missing key that no polish would use leaves
             // the icon idle, as the next row shows.
             s.openAiKeyMissing = true;
             s.openAiKeyNeeded = true;
         },
         MenubarIcon::warning, "Ready · Right Option", "Add your OpenAI key…"},
        {"no key, and nothing would use one",
         [](MenuSnapshot& s) { s.openAiKeyMissing = true; },
         MenubarIcon::idle,
         "Ready · Right Option",
         {}},
        {"no model",
         [](MenuSnapshot& s) { s.missingPart = DictationIssue::model; },
         MenubarIcon::warning,
         "Dictation file needed",
         {}},
        {"allowance",
         [](MenuSnapshot& s) { s.allowanceLine = "3 polishes left today"; },
         MenubarIcon::idle,
         "3 polishes left today",
         {}},
        {"a hold key on offer",
         [](MenuSnapshot& s) { s.holdKeyCode = 58; },
         MenubarIcon::idle,
         "Ready · Left Option",
         {}},
        {"a hold key not on offer",
         [](MenuSnapshot& s) { s.holdKeyCode = 55; },
         MenubarIcon::idle,
         "Ready · Right Option",
         {}},
    };
    for (const StateCase& each : cases) {
        SCOPED_TRACE(each.name);
        MenuSnapshot snapshot = wellSnapshot();
        each.change(snapshot);
        const MenuModel menu = buildMenu(snapshot, english());
        EXPECT_EQ(menu.icon, each.icon);
        EXPECT_EQ(menu.tooltip, "Tovrin 1.2 — " + each.status);
        // A notice goes above the status line and pushes it from place 0 to place 1.
        const std::size_t statusAt = each.notice ? 1 : 0;
        ASSERT_GT(menu.items.size(), statusAt);
        EXPECT_EQ(menu.items[statusAt].title, each.status);
        if (each.notice) {
            EXPECT_EQ(menu.items[0].title, *each.notice);
            EXPECT_EQ(menu.items[0].id, each.noticeChosen ? std::optional<QString>("notice") : std::nullopt);
            // pickNotice is asked separately with the same snapshot and must agree with the menu
            // on whether there is a notice.
            EXPECT_TRUE(pickNotice(snapshot));
        } else {
            EXPECT_FALSE(pickNotice(snapshot));
        }
    }
}

TEST(MenuStates, OnlyAMissingPartMakesTheStatusLineAnItem) {
    MenuSnapshot snapshot = wellSnapshot();
    // With a part missing, the status line gets the id model and loses its enabled: false, so it
    // can be chosen. In the normal state it has no id and is disabled.
    snapshot.missingPart = DictationIssue::executable;
    Json status = menuToMap(buildMenu(snapshot, english()))["items"][0];
    EXPECT_EQ(status,
              Json::parse(R"({"id": "model", "title": "Check the path to the dictation executable."})"));

    snapshot.missingPart.reset();
    EXPECT_EQ(menuToMap(buildMenu(snapshot, english()))["items"][0],
              Json::parse(R"({"title": "Ready · Right Option", "enabled": false})"));
}

TEST(MenuStates, ABusyDictationCanBeCancelled) {
    MenuSnapshot snapshot = wellSnapshot();
    // Without a version, the tooltip and the line above Quit show the bare name, with no space
    // left behind.
    snapshot.appVersion.reset();
    snapshot.state = IndicatorState::recording;
    const MenuModel menu = buildMenu(snapshot, english());
    EXPECT_EQ(menu.tooltip, "Tovrin — Listening");
    EXPECT_THAT(outline(menu.items).mid(0, 3), ElementsAre("Listening", "Cancel recording (cancel)", "-"));
    EXPECT_EQ(outline(menu.items).at(outline(menu.items).size() - 2), "Tovrin");
    EXPECT_FALSE(findItem(buildMenu(wellSnapshot(), english()).items, "cancel"));
}

TEST(MenuStates, TheKeyItemAppearsUnlessTheNoticeAsksForTheKey) {
    MenuSnapshot snapshot = wellSnapshot();
    snapshot.openAiKeyMissing = true;
    EXPECT_TRUE(findItem(buildMenu(snapshot, english()).items, "addKey"));
    // Now the notice itself asks for the key, so a second item would only repeat it.
    snapshot.openAiKeyNeeded = true;
    EXPECT_FALSE(findItem(buildMenu(snapshot, english()).items, "addKey"));
    // Accessibility outranks the key as the notice, so the separate key item has to return, or
    // nothing in the menu would offer it.
    snapshot.accessibilityTrusted = false;
    const MenuModel menu = buildMenu(snapshot, english());
    const MenuItem* addKey = findItem(menu.items, "addKey");
    ASSERT_TRUE(addKey);
    EXPECT_EQ(addKey->title, "Add your OpenAI key…");
}

TEST(MenuStates, PolishingCanBeSwitchedOnlyWhereItIsAvailable) {
    MenuSnapshot snapshot = wellSnapshot();
    snapshot.refineAvailable = false;
    // refineOn is still true here, but the tick is gone as well: a polish that isn't available
    // shows as disabled and unticked, under the same title.
    EXPECT_EQ(menuItemToMap(*findItem(buildMenu(snapshot, english()).items, "refine")),
              Json::parse(R"({"id": "refine", "title": "Polish on", "enabled": false})"));
    snapshot.refineAvailable = true;
    snapshot.refineOn = false;
    EXPECT_EQ(menuItemToMap(*findItem(buildMenu(snapshot, english()).items, "refine")),
              Json::parse(R"({"id": "refine", "title": "Polish on"})"));
}

TEST(MenuStates, DictationOffStopsTheHoldKeyAndTicksToggleMode) {
    MenuSnapshot snapshot = wellSnapshot();
    snapshot.prefs = {.dictationEnabled = false, .holdMode = HoldMode::toggle};
    const MenuModel menu = buildMenu(snapshot, english());
    EXPECT_FALSE(menu.hotkeyEnabled);
    EXPECT_FALSE(findItem(menu.items, "dictation")->ticked);
    EXPECT_FALSE(findItem(menu.items, "mode.hold")->ticked);
    EXPECT_TRUE(findItem(menu.items, "mode.toggle")->ticked);
}

TEST(RecentMenu, AnEmptyHistoryOffersNothingToCopyOrPaste) {
    const MenuModel menu = buildMenu(wellSnapshot(), english());
    EXPECT_FALSE(findItem(menu.items, "copyLast")->enabled);
    const MenuItem* recent = findItem(menu.items, "recent");
    // With no texts a disabled line takes their place, and the paste item stays in the submenu but
    // can't be chosen.
    EXPECT_EQ(menuItemToMap(*recent)["children"], Json::parse(R"([
        {"title": "Nothing dictated yet", "enabled": false}, {"sep": true},
        {"id": "pasteLast", "title": "Paste last dictation again", "enabled": false}])"));
}

TEST(RecentMenu, ShowsTheFiveNewestOnOneLineEach) {
    MenuSnapshot snapshot = wellSnapshot();
    // The first text holds a CR LF pair and a U+2028 line separator. Each becomes one space, so
    // the title stays on one line, while the markup and the entity remain as dictated. Seven texts
    // are given, and the ids stop at recent.4.
    snapshot.recentTexts = {
        "<b>Tom &amp; Jerry</b>\r\nsaid\u2028hi", "two", "three", "four", "five", "six", "seven"};
    const MenuModel menu = buildMenu(snapshot, english());
    const MenuItem* recent = findItem(menu.items, "recent");
    EXPECT_THAT(outline(*recent->children),
                ElementsAre("<b>Tom &amp; Jerry</b> said hi (recent.0)", "two (recent.1)", "three (recent.2)",
                            "four (recent.3)", "five (recent.4)", "-",
                            "Paste last dictation again (pasteLast)"));
}

TEST(RecentMenu, LongTextsAreCutAfterThirtyCodePoints) {
    // The emoji is one code point but two UTF-16 units, so this string has 30 code points and a
    // size() of 31. A limit counted with size() would wrongly shorten it, and could split a
    // surrogate pair elsewhere.
    const QString thirty = QString("🎙") + QString(29, 'a');
    EXPECT_EQ(shortenMenuText(thirty), thirty);
    // The ellipsis is added after the thirty code points and is not counted among them.
    EXPECT_EQ(shortenMenuText(thirty + "b"), thirty + "…");
    EXPECT_EQ(shortenMenuText("  a \t\n  b  "), "a b");
    EXPECT_EQ(shortenMenuText(""), "");
}

TEST(MicrophoneMenu, TicksTheChosenDeviceOrTheDefault) {
    MenuSnapshot snapshot = wellSnapshot();
    // With no devices listed, the default stands alone, without a separator after it.
    EXPECT_THAT(outline(*findItem(buildMenu(snapshot, english()).items, "mic")->children),
                ElementsAre("System default (mic.default)"));
    EXPECT_TRUE(findItem(buildMenu(snapshot, english()).items, "mic.default")->ticked);

    snapshot.inputDevices = {{"a", "Built-in"}, {"b", "Headset\nUSB"}};
    // A chosen device that isn't listed ticks no item. The default isn't ticked in its place,
    // since it is not what was chosen.
    snapshot.prefs.micId = "gone";
    const MenuModel menu = buildMenu(snapshot, english());
    EXPECT_THAT(outline(*findItem(menu.items, "mic")->children),
                ElementsAre("System default (mic.default)", "-", "Built-in (mic.a)", "Headset USB (mic.b)"));
    for (const char* id : {"mic.default", "mic.a", "mic.b"})
        EXPECT_FALSE(findItem(menu.items, id)->ticked) << id;
}

TEST(HotkeyLabel, FallsBackToTheFirstChoiceAndToNothing) {
    MenuSnapshot snapshot = wellSnapshot();
    snapshot.holdKeyCode = 58;
    EXPECT_EQ(currentHotkeyLabel(snapshot), "Left Option");
    // 57 is not offered, so the first choice is named instead; with no choices at all the label is
    // empty and nothing fails.
    snapshot.holdKeyCode = 57;
    EXPECT_EQ(currentHotkeyLabel(snapshot), "Right Option");
    snapshot.hotkeyChoices.clear();
    EXPECT_EQ(currentHotkeyLabel(snapshot), "");
}

} // namespace
} // namespace tovrin::test
