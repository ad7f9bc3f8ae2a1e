/*
 * Drives the dictation page with real clicks and keys, then checks what the page shows, what
 * settings.json or menubar.json holds, and which calls reached the scripted host. begin() has to
 * run before open(), because it writes the settings and starts the controller that the page is
 * built on. A menu bar also has to exist before open(), which hands its pointer over just once.
 * Since saves and host calls finish later than the click that caused them, the tests go through
 * savedAfterWrites(), savedPrefs(), settle() or eventually() before they compare. The last test
 * checks size and language texts without a page.
 */
#include "app/pages/dictation_page.h"
#include "app/pages/dictation_test_area.h"
#include "app/settings/local_engine_files.h"
#include "app/ui/disclosure.h"
#include "app/ui/dropdown.h"
#include "app/ui/key_cap.h"
#include "app/ui/notice.h"
#include "app/ui/page_scaffold.h"
#include "app/ui/setting_row.h"
#include "app/ui/text.h"
#include "app/ui/toggle_switch.h"
#include "tests/pages/shown_page.h"

#include <QMenu>

namespace tovrin::test {
namespace {

using testing::StartsWith;

struct DictationPageTest : ShownPageTest {
    // The menu pointer is read at the moment of the call. Without startMenu() or a hand-built menu
    // it is still null, so open() and open(false) then build the same page.
    DictationPage* open(bool withMenu = true) {
        return show(
            new DictationPage(controller, withMenu ? menu.get() : nullptr, [this] { ++historyShown; }));
    }
    // Rows without a key are found by their visible title, so this works only while the page is in
    // the language of the given title. A miss records a failure and returns null, which the
    // callers below dereference at once.
    SettingRow* row(const QString& title) const {
        for (auto* found : window->findChildren<SettingRow*>()) {
            if (found->titleText()->text() == title)
                return found;
        }
        ADD_FAILURE() << "no row " << title.toStdString();
        return nullptr;
    }
    // Goes through savedAfterWrites(), so the result is read from the file after the store has
    // caught up with the settings in memory.
    Json engine() { return savedAfterWrites()["engine"]; }

    int historyShown = 0;
};

TEST_F(DictationPageTest, WithoutAMenuBarTheKeyIsHeldAndTheMenusChoicesAreLeftOut) {
    begin();
    open(false);
    SettingRow* hotkey = find<SettingRow>("dictation.hotkey");
    EXPECT_EQ(hotkey->titleText()->text(), "Record while held");
    EXPECT_THAT(hotkey->subtitleText()->text().toStdString(),
                StartsWith("Let go and the text lands wherever your cursor is. Select text first"));
    EXPECT_FALSE(showing("dictation.holdMode"));
    EXPECT_FALSE(showing("dictation.microphone"));
    EXPECT_TRUE(showing("dictation.test"));
    EXPECT_FALSE(showing("dictation.off"));
}

TEST_F(DictationPageTest, TheMenusChoicesShowOnceLoadedAndAreChangedThroughTheMenuBar) {
    // With this refine value polishing is off, which is why the hotkey row's subtitle is expected
    // to be hidden further down.
    begin({{"engine", {{"refine", "noop"}}}});
    audio.devices = {{"usb", "USB <b>Mic</b> & Co"}};
    // Built by hand because startMenu() would also load the choices. The page has to open between
    // construction and start() to show the state before loading.
    menu = std::make_unique<MenuBarController>(controller, bridge, recorder, writer);
    replaceFile(writer.path(), encodeJson(Json{{"micId", "gone-device"}, {"holdMode", "hold"}}));
    open();
    EXPECT_EQ(find<SettingRow>("dictation.hotkey")->titleText()->text(), "Dictation key");
    EXPECT_FALSE(showing("dictation.holdMode")) << "not before menubar.json is read";
    EXPECT_FALSE(showing("dictation.microphone"));
    EXPECT_TRUE(showing("dictation.test"));
    // The page follows the menu bar's notifications.
    await(menu->start());
    settle();
    EXPECT_TRUE(showing("dictation.holdMode"));
    EXPECT_TRUE(find<SettingRow>("dictation.hotkey")->subtitleText()->isHidden()) << "polishing is off";
    auto* microphone = find<DropdownBase>("dictation.microphone");
    EXPECT_EQ(microphone->currentLabel(), "gone-device");
    // Index 0 is the system default and 1 the USB device. The saved id matches no listed device,
    // so it gets an entry of its own at 2, labelled with the bare id.
    EXPECT_EQ(microphone->currentIndex(), 2) << "after the system default and the listed device";

    // The label carries markup and an ampersand on purpose. Qt menus read a single & as a shortcut
    // mark, so choose() looks for the doubled form, while the button's own label must come back
    // unchanged.
    choose(microphone, "USB <b>Mic</b> & Co");
    EXPECT_EQ(savedPrefs()["micId"], "usb");
    EXPECT_EQ(microphone->currentLabel(), "USB <b>Mic</b> & Co");
    choose(find<DropdownBase>("dictation.holdMode"), "Press to start, press again to stop");
    EXPECT_EQ(savedPrefs()["holdMode"], "toggle");
    // The choice has to reach the running controller as well as the file, otherwise the key would
    // keep its old behaviour until the next start.
    EXPECT_TRUE(controller.toggleMode);
    choose(microphone, "System default");
    // The system default is stored as null and not as a device id, so it can't be confused with a
    // device that has gone.
    EXPECT_TRUE(savedPrefs()["micId"].is_null());
}

TEST_F(DictationPageTest, DictationSwitchedOffShowsTheNoteInPlaceOfTheTestArea) {
    begin();
    startMenu({{"dictationEnabled", false}});
    DictationPage* page = open();
    EXPECT_TRUE(showing("dictation.off"));
    // The page has no test area at all while dictation is off, rather than a hidden one. It must
    // therefore be asked for again after the switch, as is done below.
    EXPECT_EQ(page->testArea(), nullptr);
    click(find("dictation.enable"));
    EXPECT_EQ(savedPrefs()["dictationEnabled"], true);
    EXPECT_FALSE(showing("dictation.off"));
    ASSERT_NE(page->testArea(), nullptr);
    EXPECT_TRUE(showing("dictation.test"));
}

TEST_F(DictationPageTest, AnUnknownHoldKeyShowsRightOptionAndTheMenuStoresTheChosenKey) {
    // 57 is not among the keys the page offers. The page falls back to Right Option, whose menu
    // item carries the code 61.
    begin({{"holdKeyCode", 57}});
    open();
    EXPECT_EQ(find<SettingRow>("dictation.hotkey")->findChild<KeyCap*>()->name(), "Right Option");
    click(find("dictation.changeKey"));
    auto* menuShown = find<QMenu>("dictation.hotkeyMenu");
    ASSERT_TRUE(menuShown && menuShown->isVisible());
    // Collects all ticked items, so the comparison fails both when none is ticked and when a
    // second one is.
    QStringList checked;
    for (QAction* action : menuShown->actions()) {
        if (action->isChecked())
            checked << action->objectName();
    }
    EXPECT_EQ(checked, QStringList{"hotkey.61"});
    // The position counts all actions of the menu, separators included, so adding or moving an
    // entry above this one shifts the index.
    EXPECT_EQ(menuShown->actions().at(5)->text(), "fn (may clash with macOS settings)");
    // trigger() runs the action without a mouse click and leaves the popup open, so the menu is
    // closed by hand.
    menuShown->findChild<QAction*>("hotkey.62")->trigger();
    menuShown->close();
    EXPECT_EQ(savedAfterWrites()["holdKeyCode"], 62);
    // The saved file does not prove that the host was told, so the call is waited for separately.
    // Only the last one is compared, which leaves room for an earlier call with the starting key.
    ASSERT_TRUE(eventually([&] { return !host.callsOf("setHoldKey").empty(); }));
    const std::vector<Json> keys = host.callsOf("setHoldKey");
    EXPECT_EQ(keys.back()["keyCode"], 62);
    EXPECT_EQ(find<SettingRow>("dictation.hotkey")->findChild<KeyCap*>()->name(), "Right Control");
}

TEST_F(DictationPageTest, PathFieldsWriteOnlyAChangeAndNeverAnEmptyProgram) {
    begin();
    DictationPage* page = open();
    // The path fields sit inside this section. It must be open first, since a hidden field would
    // not take the focus.
    click(find<Disclosure>("dictation.advanced")->headerButton());
    auto* modelPath = find<QLineEdit>("dictation.modelPath");
    auto* program = find<QLineEdit>("dictation.whisperCli");
    EXPECT_EQ(modelPath->text(), model);
    int applied = 0;
    // Counts the controller's notifications. An applied change shows up here even if the resulting
    // file would look the same.
    controller.addListener(page, [&] { ++applied; });

    // Focus and leave without a change: nothing is written.
    modelPath->setFocus(Qt::MouseFocusReason);
    // Three edits end here: the model field loses the focus, then the program field does, then
    // Return is pressed. None changed the text, so the count must stay at 0.
    program->setFocus(Qt::MouseFocusReason);
    modelPath->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(modelPath, Qt::Key_Return);
    settle();
    EXPECT_EQ(applied, 0);

    program->setFocus(Qt::MouseFocusReason);
    program->selectAll();
    QTest::keyClick(program, Qt::Key_Backspace);
    // Tab moves the focus on and thereby commits the emptied field, without a Return.
    QTest::keyClick(program, Qt::Key_Tab);
    settle();
    // The standard program is kept, though the file leaves its path of today out.
    EXPECT_EQ(controller.settings().engine.whisperExecutable, defaultWhisperCliPath());
    EXPECT_FALSE(savedSettings().contains("customWhisperExecutable"));

    modelPath->setFocus(Qt::MouseFocusReason);
    modelPath->selectAll();
    QTest::keyClick(modelPath, Qt::Key_Backspace);
    QTest::keyClick(modelPath, Qt::Key_Return);
    // An emptied model path is stored as null, unlike the emptied program, which falls back to the
    // standard one.
    EXPECT_TRUE(engine()["whisperModelPath"].is_null());
    // One notification for the emptied program and one for the emptied model path. A higher count
    // would mean that a mere focus move was applied too.
    EXPECT_EQ(applied, 2);
}

TEST_F(DictationPageTest, TypingInAPathFieldSurvivesANotificationAndTheLanguageChangesInPlace) {
    begin();
    // As the root view does, ahead of the pages.
    controller.addListener(&controller, [this] { applyLanguageSetting(controller.settings()); });
    DictationPage* page = open();
    click(find<Disclosure>("dictation.advanced")->headerButton());
    auto* modelPath = find<QLineEdit>("dictation.modelPath");
    modelPath->setFocus(Qt::MouseFocusReason);
    // Puts the caret at the end without selecting, so the typed characters are appended instead of
    // replacing the path.
    modelPath->end(false);
    QTest::keyClicks(modelPath, "-half");
    // QLineEdit::setText moves the caret to the end. A caret still at 3 after the notification
    // therefore shows that the field was not filled again, even with the same text.
    modelPath->setCursorPosition(3);
    // A change from elsewhere, such as the menu bar.
    spawn(controller.applySettings(controller.settings().copyWith([](Settings& s) {
        s.whisperMode = true;
        s.appLanguage = "de";
    })));
    EXPECT_EQ(savedAfterWrites()["whisperMode"], true);
    EXPECT_EQ(page->scaffold()->titleText()->text(), "Diktat");
    EXPECT_TRUE(find<ToggleSwitch>("dictation.whisperMode")->value());
    // The suffix was never committed, so the settings still hold the old path. A refresh that
    // copied them into the field would lose the typing.
    EXPECT_EQ(modelPath->text(), model + "-half");
    EXPECT_EQ(modelPath->cursorPosition(), 3);
    EXPECT_TRUE(modelPath->hasFocus());
}

TEST_F(DictationPageTest, TheLastFailureShowsExceptWhileADictationIsUnderWay) {
    begin();
    open();
    EXPECT_FALSE(showing("dictation.error"));
    // The message contains tags so that the check below can tell plain text from rich text: they
    // must appear as written.
    controller.failDictation("Speech <i>engine</i> failed", "Failed");
    settle();
    ASSERT_TRUE(showing("dictation.error"));
    EXPECT_EQ(find<Notice>("dictation.error")->text()->text(), "Speech <i>engine</i> failed");
    EXPECT_EQ(find<Notice>("dictation.error")->text()->textFormat(), Qt::PlainText);
    EXPECT_FALSE(showing("dictation.viewHistory")) << "nothing to view";

    // The button to the history appears only once there is an entry to view. Its click runs the
    // callback given in open(), which raises historyShown.
    controller.addHistoryEntry({clock.now(), "raw", "out"});
    settle();
    click(find("dictation.viewHistory"));
    EXPECT_EQ(historyShown, 1);

    controller.setDictationState(IndicatorState::recording);
    settle();
    EXPECT_FALSE(showing("dictation.error"));
    // No new failure is reported here. The error returns by itself, so recording only hid it and
    // did not clear it.
    controller.setDictationState(IndicatorState::idle);
    settle();
    EXPECT_TRUE(showing("dictation.error"));
}

TEST_F(DictationPageTest, AStartThatFailedShowsItsErrorAndFreesTheTestFieldsMicrophone) {
    begin();
    open();
    // Moves the focus off the test field, so the key starts a normal dictation instead of one into
    // the field.
    find<QWidget>("dictation.whisperMode")->setFocus(Qt::TabFocusReason);
    auto* mic = find<QWidget>("dictation.test.mic");
    audio.startFailure = "no microphone";
    host.send("hotkey", {{"down", true}});
    settle();
    ASSERT_TRUE(showing("dictation.error"));
    EXPECT_EQ(find<Notice>("dictation.error")->text()->text(), "Couldn’t start recording: no microphone");
    EXPECT_TRUE(mic->isEnabled());

    // The audio failure is removed first, so the second attempt can be stopped only by the refused
    // permission.
    audio.startFailure.reset();
    host.answer("microphoneStatus", "denied");
    host.send("hotkey", {{"down", true}});
    settle();
    EXPECT_TRUE(mic->isEnabled()) << "after a refused permission";
    host.answer("microphoneStatus", "authorized");
    click(mic);
    ASSERT_TRUE(eventually([&] { return controller.isRecording(); }));
    // The click started a dictation into the field, so it is the own-field variant that has to be
    // cancelled before the test ends.
    await(controller.cancelOwnFieldDictation());
}

TEST_F(DictationPageTest, AMissingProgramWarnsAndLeavesOutTheTestArea) {
    // The given settings are merged level by level, so the model path from begin() stays and only
    // the program is missing.
    begin({{"engine", {{"whisperExecutable", scratchPath("nowhere/whisper-cli")}}}});
    DictationPage* page = open();
    EXPECT_TRUE(showing("dictation.executableNotice"));
    EXPECT_EQ(find<Notice>("dictation.executableNotice")->text()->text(),
              "Check the path to the dictation executable.");
    EXPECT_EQ(page->testArea(), nullptr);
    // The test area is absent for want of a program, and the note for switched-off dictation must
    // not appear as the reason.
    EXPECT_FALSE(showing("dictation.off"));
    EXPECT_TRUE(find<Disclosure>("dictation.advanced")->isOpen()) << "the paths are what needs fixing";
}

TEST_F(DictationPageTest, TheModelFileLineCountsInPowersOf1024) {
    begin();
    QFile file(model);
    // ReadWrite keeps the first bytes written by begin(), whereas WriteOnly alone would empty the
    // file. The resize has to come after begin(), which rewrites the file, and before the page
    // opens.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(1'624'555'275));
    file.close();
    open();
    click(find<Disclosure>("dictation.advanced")->headerButton());
    // 1,624,555,275 / 1024³ is about 1.51, shown as 1.5 GB. Powers of 1000 would give 1.6 GB.
    EXPECT_THAT(find("dictation.modelFile")->findChildren<Text*>().at(1)->text(),
                "Found · model.bin · 1.5 GB");
}

TEST_F(DictationPageTest, PermissionButtonsAskTheHostAndThenRereadThePermissions) {
    // Both answers are set before the start, so the page opens with both permissions missing and
    // shows its section.
    host.answer("microphoneStatus", "notDetermined");
    host.answer("isAccessibilityTrusted", false);
    begin();
    open();
    ASSERT_TRUE(showing("dictation.permissions"));
    // Drops the calls made while starting and opening, so the first entry below is the one caused
    // by the click.
    host.calls.clear();
    click(find("dictation.allowMicrophone"));
    settle();
    EXPECT_EQ(methodsCalled().mid(0, 1), QStringList{"requestMicrophone"});
    EXPECT_TRUE(methodsCalled().contains("microphoneStatus"));

    host.calls.clear();
    host.answer("microphoneStatus", "denied");
    host.answer("isAccessibilityTrusted", true);
    click(find("dictation.allowAccessibility"));
    settle();
    // The order matters: the system prompt is asked for first, and the settings open only after
    // that.
    EXPECT_EQ(methodsCalled().mid(0, 2),
              (QStringList{"isAccessibilityTrusted", "openAccessibilitySettings"}));
    EXPECT_EQ(host.callsOf("isAccessibilityTrusted").front()["prompt"], true);
    EXPECT_FALSE(showing("dictation.allowAccessibility"));
    EXPECT_EQ(row("Allow microphone")->subtitleText()->text(), "It’s turned off in System Settings.");
    host.calls.clear();
    click(find("dictation.allowMicrophone"));
    // Once refused, the same button leads to System Settings instead of asking again, matching the
    // row's changed subtitle.
    EXPECT_EQ(methodsCalled().mid(0, 1), QStringList{"openMicrophoneSettings"});
}

TEST_F(DictationPageTest, SwitchesAndTheLanguageAreStoredAtOnce) {
    begin();
    open();
    click(find<SettingRow>("soundEffects")->trailing());
    EXPECT_EQ(savedAfterWrites()["soundEffects"], false);
    // The cast is unchecked and relies on the Language row ending in a button. choose() needs that
    // type to open the menu.
    choose(static_cast<QAbstractButton*>(row("Language")->trailing()), "Auto-detect");
    EXPECT_EQ(savedAfterWrites()["language"], "auto");
    choose(static_cast<QAbstractButton*>(row("Language")->trailing()), "Deutsch");
    EXPECT_EQ(savedAfterWrites()["language"], "de");
}

TEST_F(DictationPageTest, AChangeThatCantBeSavedSaysSoAndTheNextSaveKeepsIt) {
    begin();
    open();
    const Json before = savedSettings();
    {
        const FullDisk full;
        click(find<SettingRow>("soundEffects")->trailing());
        // The save runs on another thread, so it is waited for while the disk still counts as
        // full. Leaving the block earlier could let the write succeed.
        settleSaves();
    }
    EXPECT_EQ(toastText(),
              "Couldn't make the change. Cannot write file: " + folder + "/settings.json (File too large)");
    screenshot("change-not-saved");
    // The failed save must leave the old file whole and no temporary file beside it.
    EXPECT_EQ(savedSettings(), before);
    EXPECT_THAT(fileNames(folder).filter(".tmp"), testing::IsEmpty());

    choose(static_cast<QAbstractButton*>(row("Language")->trailing()), "Deutsch");
    // The switch was not touched again. Its value reaches the file along with the language because
    // the failed change stayed in memory.
    EXPECT_EQ(savedAfterWrites()["soundEffects"], false);
}

TEST(DictationPageValues, SizesAndLanguages) {
    EXPECT_EQ(formatModelSize(1'624'555'275), "1.5 GB");
    EXPECT_EQ(formatModelSize(1'073'741'824), "1.0 GB");
    // The unit is picked before rounding: one byte short of 1024³ is still counted in MB and
    // rounds up to 1024. Likewise 1536 bytes are 1.5 KB and show as 2 KB, as only GB gets a
    // decimal.
    EXPECT_EQ(formatModelSize(1'073'741'823), "1024 MB");
    EXPECT_EQ(formatModelSize(1'048'576), "1 MB");
    EXPECT_EQ(formatModelSize(1'048'575), "1024 KB");
    EXPECT_EQ(formatModelSize(1536), "2 KB");
    EXPECT_EQ(formatModelSize(0), "0 KB");
    QStringList labels;
    for (const auto& [code, label] : dictationLanguageChoices(lookupAppLocalizations(Locale::parse("en"))))
        labels << code + "=" + label;
    // The order is checked too, with automatic detection after all the languages.
    EXPECT_EQ(labels, (QStringList{"ko=한국어", "en=English", "ja=日本語", "zh=中文", "es=Español",
                                   "fr=Français", "de=Deutsch", "pt=Português", "auto=Auto-detect"}));
}

} // namespace
} // namespace tovrin::test
