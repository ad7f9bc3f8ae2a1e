/*
 * Pins how the id of a menu item becomes a MenuAction: a fixed word, or a prefix followed by a
 * device, a language or a number. An id that fits none of these gives nothing instead of failing.
 */
#include "app/menubar/menu_actions.h"
#include "tests/support/support.h"

namespace tovrin::test {
namespace {

using enum MenuActionKind;

TEST(MenuActions, EachIdAsksForItsAction) {
    // A number must fill the rest of the id: a space, a plus sign, a fraction or an overflow gives
    // nothing. Yet recent.-1 passes as -1, so whoever uses that index must check its range. Fixed
    // words are matched with case, while lang.KO becomes ko.
    const std::vector<std::pair<QString, MenuAction>> cases{
        {"notice", {notice}},
        {"model", {openModel}},
        {"addKey", {openSettings}},
        {"cancel", {cancelDictation}},
        {"dictation", {toggleDictation}},
        {"mode.hold", {holdMode}},
        {"mode.toggle", {toggleMode}},
        {"refine", {togglePolish}},
        {"copyLast", {copyLast}},
        {"pasteLast", {pasteLast}},
        {"mic.default", {defaultMicrophone}},
        {"mic.alsa_input.usb-0", {microphone, "alsa_input.usb-0"}},
        {"mic.", {nothing}},
        {"lang.system", {language, "system"}},
        {"lang.de", {language, "de"}},
        {"lang.KO", {language, "ko"}},
        {"lang.xx", {nothing}},
        {"lang.", {nothing}},
        {"hotkey.58", {holdKey, {}, 58}},
        {"hotkey.abc", {nothing}},
        {"hotkey.", {nothing}},
        {"hotkey. 58", {nothing}},
        {"hotkey.+58", {nothing}},
        {"hotkey.99999999999999999999", {nothing}},
        {"recent.3", {copyRecent, {}, 3}},
        {"recent.-1", {copyRecent, {}, -1}},
        {"recent.1.5", {nothing}},
        {"call.talker", {openSettings}},
        {"call.answer", {openSettings}},
        {"call.missed", {nothing}},
        {"call.hangup", {nothing}},
        {"call.room.7", {nothing}},
        {"settings", {nothing}},
        {"", {nothing}},
        {"Notice", {nothing}},
    };
    for (const auto& [id, expected] : cases)
        EXPECT_EQ(menuActionFor(id), expected) << id.toStdString();
}

} // namespace
} // namespace tovrin::test
