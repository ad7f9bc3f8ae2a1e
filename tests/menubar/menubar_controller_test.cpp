/*
 * Runs the menu bar over a real AppController, with a scripted host and real files in a scratch
 * folder. A click travels as a menubarAction message through the bridge to MenuBarController,
 * which changes the controller, the recorder or the stored choices; the new menu goes back to the
 * host as setMenubar, where the tests read it. Refreshes are asynchronous, so after a direct
 * change to the controller a test calls settle before it reads the menus. startAll keeps the order
 * needed for a normal start: settings file, controller, menu bar.
 */
#include "app/dictation/speech/model_manager.h"
#include "app/l10n/localizations.h"
#include "app/menubar/menubar_controller.h"
#include "tests/core/controller_fixture.h"

#include <QClipboard>
#include <QGuiApplication>

namespace tovrin::test {
namespace {

using testing::Not;
using testing::SizeIs;

/// The menu bar over a real controller, on a scripted host with every permission.
struct MenuBarTest : ControllerTest {
    /// What the test left running ends before the objects it uses.
    void TearDown() override {
        // menu and writer belong to this class and are destroyed before the members of the base,
        // so their pending writes are awaited before the base ends the rest.
        await(menu.prefsWritten());
        ControllerTest::TearDown();
    }

    /// With a model file and a speech program, so that dictation could start, unless the test says otherwise.
    void writeSettings(Json object) const {
        // A test that passes its own engine keeps it and gets no model file, which is how a
        // missing model is set up.
        if (!object.contains("engine")) {
            replaceFile(folder + "/model.bin", fakeModelBytes());
            object["engine"] = {{"stt", "whisper"},
                                {"whisperModelPath", folder + "/model.bin"},
                                {"whisperExecutable", writeScript("whisper-cli", "exit 0")}};
            object["customWhisperExecutable"] = true;
        }
        replaceFile(folder + "/settings.json", encodeJson(object));
    }
    void writePrefs(const Json& object) const { replaceFile(writer.path(), encodeJson(object)); }
    Json savedPrefs() const {
        await(menu.prefsWritten());
        return parseJson(readFile(writer.path()));
    }

    /// Start-up of the controller, then of the menu bar, as `main` runs them.
    void startAll() {
        // Settings that a test has already written stay as they are; otherwise a file with a
        // usable engine is made.
        if (!QFile::exists(folder + "/settings.json"))
            writeSettings(Json::object());
        await(controller.startUp());
        await(menu.start());
        settle();
    }

    std::vector<Json> menusSent() const { return host.callsOf("setMenubar"); }
    // With no menu sent yet, the index wraps round and at throws, so the test fails instead of
    // reading past the end.
    Json lastMenu() const { return menusSent().at(menusSent().size() - 1); }

    /// The item of that id in the last menu, at any depth.
    static Json findItem(const Json& items, const QString& id) {
        for (const Json& item : items) {
            if (asText(member(item, "id")) == id)
                return item;
            // A null Json means not found, so callers test is_null; an item without children
            // counts as having an empty list.
            if (Json found = findItem(typedList(member(item, "children")), id); !found.is_null())
                return found;
        }
        return nullptr;
    }
    Json sentItem(const QString& id) const { return findItem(lastMenu()["items"], id); }

    // Goes in as the message the host sends for a click, so the way through the bridge is tested
    // too. Tests that call onMenuAction directly leave that part out.
    void click(const QString& id) { host.send("menubarAction", {{"id", id}}); }

    /// Each newer than the last, without running the event loop.
    void addDictation(const QString& text) {
        // The growing count gives each entry a later time even if the test clock stands still, so
        // the newest-first order is definite.
        controller.addHistoryEntry({clock.now() + std::chrono::seconds(++dictations), text, text});
    }
    int dictations = 0;

    MenuBarWriter writer{folder + "/menubar.json"};
    MenuBarController menu{controller, bridge, recorder, writer};
};

TEST_F(MenuBarTest, NothingIsSentBeforeTheSettingsAreLoaded) {
    writeSettings(Json::object());
    // The menu bar is started ahead of the controller here, the reverse of startAll. Without
    // settings even a notification sends nothing, and the first menu follows once startUp has
    // loaded them.
    await(menu.start());
    controller.notifyListeners();
    settle();
    EXPECT_THAT(menusSent(), IsEmpty());

    await(controller.startUp());
    settle();
    ASSERT_THAT(menusSent(), Not(IsEmpty()));
    EXPECT_EQ(lastMenu()["tooltip"], "Tovrin 1.0.0 — Ready · Right Option");
}

TEST_F(MenuBarTest, StartAppliesTheStoredChoicesAndSendsTheFirstMenuOnce) {
    writeSettings({{"appLanguage", "en"}});
    writePrefs({{"dictationEnabled", false}, {"holdMode", "toggle"}, {"micId", "usb"}});
    audio.devices = {{"usb", "USB Mic"}, {"built-in", "Built-in"}};
    host.answer("secureInputStatus", {{"blocked", true}, {"holder", "Terminal"}});
    startAll();

    EXPECT_EQ(menu.prefs(), (MenuPrefs{false, HoldMode::toggle, "usb"}));
    EXPECT_FALSE(controller.dictationEnabled);
    EXPECT_TRUE(controller.toggleMode);
    EXPECT_EQ(recorder.inputDevice, (InputDevice{"usb", "USB Mic"}));
    EXPECT_TRUE(menu.secureInput().blocked);
    // The stored choices, the devices and the secure input state are all in place before the menu
    // goes out, so the host gets one menu and not one for each of them.
    ASSERT_THAT(menusSent(), SizeIs(1));
    // Secure input is reported as blocked, but dictation is off, so the icon is off and not
    // warning.
    EXPECT_EQ(lastMenu()["icon"], "off");
    EXPECT_EQ(lastMenu()["hotkeyEnabled"], false);
    EXPECT_EQ(lastMenu()["tooltip"], "Tovrin 1.0.0 — Dictation off");
    EXPECT_EQ(sentItem("mic.usb")["checked"], true);
}

TEST_F(MenuBarTest, WhatTheHostCantAnswerIsLeftOut) {
    writePrefs({{"micId", "gone"}});
    host.handle("appVersion", refusal());
    host.handle("secureInputStatus", refusal());
    audio.listFailure = "no sound server";
    startAll();

    // With no device list there is no name to find, so the id serves as the name and the stored
    // choice is kept.
    EXPECT_EQ(recorder.inputDevice, (InputDevice{"gone", "gone"}));
    EXPECT_EQ(lastMenu()["tooltip"], "Tovrin — Ready · Right Option");
    EXPECT_EQ(sentItem("mic"), Json::parse(R"({"id": "mic", "title": "Microphone",
        "children": [{"id": "mic.default", "title": "System default"}]})"));
}

TEST_F(MenuBarTest, ABurstOfChangesInOneTurnIsOneRefresh) {
    startAll();
    ASSERT_THAT(menusSent(), SizeIs(1));
    for (int index = 1; index <= 10; ++index)
        addDictation("dictation " + QString::number(index));
    // addDictation doesn't run the event loop, so all ten changes are waiting when settle runs.
    // They add a single menu to the one from the start.
    settle();
    ASSERT_THAT(menusSent(), SizeIs(2));
    EXPECT_EQ(sentItem("recent.0")["title"], "dictation 10");
    EXPECT_EQ(sentItem("recent.4")["title"], "dictation 6");
    EXPECT_TRUE(sentItem("recent.5").is_null());

    controller.notifyListeners();
    controller.notifyListeners();
    settle();
    EXPECT_THAT(menusSent(), SizeIs(2));
}

TEST_F(MenuBarTest, AMenuTheHostRefusedIsNotSentAgainUntilItChanges) {
    // A refused menu still counts as sent; comparing with the last accepted one instead would call
    // the host again at each notification.
    host.handle("setMenubar", refusal());
    startAll();
    controller.notifyListeners();
    settle();
    EXPECT_THAT(menusSent(), SizeIs(1));
    addDictation("new");
    settle();
    EXPECT_THAT(menusSent(), SizeIs(2));
}

TEST_F(MenuBarTest, DictationTextsWithMarkupAndLineBreaksAreSentOnOneLineAsTheyAre) {
    startAll();
    addDictation("Tom & Jerry <b>\n\nwin</b>");
    settle();
    EXPECT_EQ(sentItem("recent.0")["title"], "Tom & Jerry <b> win</b>");
}

TEST_F(MenuBarTest, TheChoicesChangeFromTheMenuAndAreWrittenInOrder) {
    audio.devices = {{"usb", "USB Mic"}};
    startAll();

    click("dictation");
    EXPECT_FALSE(controller.dictationEnabled);
    EXPECT_EQ(lastMenu()["icon"], "off");
    // micId is left out of the file while the system default is chosen.
    EXPECT_EQ(savedPrefs(), Json::parse(R"({"dictationEnabled": false, "holdMode": "hold"})"));

    click("mic.usb");
    EXPECT_EQ(recorder.inputDevice, (InputDevice{"usb", "USB Mic"}));
    EXPECT_EQ(savedPrefs()["micId"], "usb");
    click("mic.default");
    EXPECT_FALSE(recorder.inputDevice);
    EXPECT_FALSE(savedPrefs().contains("micId"));

    // Two quick clicks: the file ends with the last.
    Task<> first = menu.onMenuAction("mode.toggle");
    // Called before the first task is awaited, so both changes are under way together. Their
    // writes must keep the order of the clicks, or the file would end with toggle.
    Task<> second = menu.onMenuAction("mode.hold");
    await(std::move(first));
    await(std::move(second));
    EXPECT_FALSE(controller.toggleMode);
    EXPECT_EQ(savedPrefs()["holdMode"], "hold");
    EXPECT_EQ(sentItem("mode.hold")["checked"], true);

    // Switching on while on writes nothing.
    click("dictation");
    await(menu.prefsWritten());
    QFile::remove(writer.path());
    // The click above has already switched dictation on, so the removed file must not come back.
    await(menu.setDictationEnabled(true));
    EXPECT_FALSE(QFile::exists(writer.path()));
}

TEST_F(MenuBarTest, SwitchingDictationOffCancelsTheRecordingFirst) {
    createPrivateFolder(scratchPath("tmp"));
    startAll();
    controller.handleHotkeyEvent(true);
    ASSERT_TRUE(eventually([&] { return controller.dictationState() == IndicatorState::recording; }));
    ASSERT_TRUE(audio.isRecording());
    settle();
    // Forgets the earlier messages, so that order holds just what switching off causes.
    host.calls.clear();

    click("dictation");
    EXPECT_EQ(controller.dictationState(), IndicatorState::idle);
    EXPECT_FALSE(audio.isRecording());
    QStringList order;
    for (const MethodCall& call : host.calls) {
        if (call.method == "setIndicator" || call.method == "setMenubar")
            order << call.method +
                         (call.method == "setMenubar" ? "" : ":" + textForm(call.arguments["state"]));
    }
    // The indicator goes idle before the menu is sent, and one menu covers the whole change: the
    // recording is cancelled first, then the switch is shown.
    EXPECT_THAT(order, ElementsAre("setIndicator:idle", "setMenubar"));
    EXPECT_EQ(lastMenu()["hotkeyEnabled"], false);
    EXPECT_EQ(savedPrefs()["dictationEnabled"], false);

    // The key no longer starts anything.
    controller.handleHotkeyEvent(false);
    // The false before this ended the press from the start of the test, so this is a new press and
    // not a repeat.
    controller.handleHotkeyEvent(true);
    settle();
    EXPECT_FALSE(audio.isRecording());
}

TEST_F(MenuBarTest, AMissingModelLeadsToTheDictationSettings) {
    writeSettings({{"engine", {{"stt", "whisper"}, {"whisperModelPath", folder + "/none.bin"}}}});
    startAll();
    EXPECT_EQ(lastMenu()["items"][0], Json::parse(R"({"id": "model", "title": "Dictation file needed"})"));
    EXPECT_EQ(lastMenu()["icon"], "warning");
    int shown = 0;
    controller.showDictationSection = [&shown] { ++shown; };
    host.calls.clear();
    click("model");
    EXPECT_EQ(shown, 1);
    EXPECT_THAT(host.callsOf("openSettings"), SizeIs(1));
}

TEST_F(MenuBarTest, AFailedWriteKeepsTheChoiceAndLaterWritesGoOn) {
    startAll();
    {
        // Writes fail for as long as full lives, so the block ends before the write that has to
        // succeed.
        const FullDisk full;
        EXPECT_THROW(await(menu.setHoldMode(HoldMode::toggle)), FileSystemError);
    }
    // The choice holds although writing it failed: the error reaches the caller through the task,
    // but nothing is undone. The next write that succeeds stores it too, with holdMode toggle
    // beside micId usb.
    EXPECT_TRUE(controller.toggleMode);
    EXPECT_EQ(sentItem("mode.toggle")["checked"], true);

    await(menu.selectMicrophone("usb"));
    EXPECT_EQ(savedPrefs(),
              Json::parse(R"({"dictationEnabled": true, "holdMode": "toggle", "micId": "usb"})"));
}

TEST_F(MenuBarTest, LanguageAndHoldKeyItemsChangeTheSettings) {
    startAll();
    click("lang.de");
    EXPECT_EQ(controller.settings().appLanguage, "de");
    // The one click sets both appLanguage and language.
    EXPECT_EQ(controller.settings().language, "de");
    EXPECT_EQ(sentItem("lang.de")["checked"], true);
    EXPECT_EQ(sentItem("dictation")["title"], lookupAppLocalizations({"de"}).dictationOn().toStdString());

    click("lang.xx");
    click("hotkey.abc");
    EXPECT_EQ(controller.settings().appLanguage, "de");

    click("hotkey.58");
    EXPECT_EQ(controller.settings().holdKeyCode, 58);
    // Once the settings are saved.
    EXPECT_TRUE(eventually([&] { return host.callsOf("setHoldKey").back() == Json({{"keyCode", 58}}); }));
    EXPECT_EQ(sentItem("hotkey.58")["checked"], true);
}

TEST_F(MenuBarTest, AKoreanInterfaceNamesTheAppInKorean) {
    writeSettings({{"appLanguage", "ko"}});
    startAll();
    EXPECT_TRUE(asText(lastMenu()["tooltip"]).value_or("").startsWith("토브린 1.0.0 — "));
    EXPECT_EQ(lastMenu()["items"].at(lastMenu()["items"].size() - 2)["title"], "토브린 1.0.0");
    EXPECT_EQ(sentItem("quit")["title"], lookupAppLocalizations({"ko"}).quitApp("토브린").toStdString());
}

TEST_F(MenuBarTest, PolishingIsSwitchedOnlyWhereItIsAvailable) {
    startAll();
    const std::size_t sent = menusSent().size();
    // Polishing isn't available yet, so the click neither switches the engine nor sends a menu.
    click("refine");
    EXPECT_EQ(controller.settings().engine.refine, RefineEngineId::openai);
    EXPECT_THAT(menusSent(), SizeIs(sent));

    Settings consented = controller.settings().copyWith([](Settings& s) { s.aiConsent = "granted"; });
    await(controller.applySettings(consented));
    await(controller.saveOpenAiKey("sk-test"));
    settle();
    EXPECT_EQ(sentItem("refine"), Json::parse(R"({"id": "refine", "title": "Polish on", "checked": true})"));
    click("refine");
    EXPECT_EQ(controller.settings().engine.refine, RefineEngineId::noop);
    EXPECT_EQ(sentItem("refine"), Json::parse(R"({"id": "refine", "title": "Polish on"})"));
}

TEST_F(MenuBarTest, WithoutABackendTheMissingKeyIsWarnedOfOnlyWhenAPolishWouldUseIt) {
    startAll();
    EXPECT_EQ(lastMenu()["icon"], "idle");
    EXPECT_TRUE(sentItem("notice").is_null());
    // Without consent no polish would use a key, so the key is offered as an ordinary item. After
    // consent the same title becomes the notice, and addKey goes away.
    EXPECT_EQ(sentItem("addKey"), Json::parse(R"({"id": "addKey", "title": "Add your OpenAI key…"})"));

    await(controller.applySettings(
        controller.settings().copyWith([](Settings& s) { s.aiConsent = "granted"; })));
    settle();
    EXPECT_EQ(lastMenu()["icon"], "warning");
    EXPECT_EQ(sentItem("notice"), Json::parse(R"({"id": "notice", "title": "Add your OpenAI key…"})"));
    EXPECT_TRUE(sentItem("addKey").is_null());

    await(controller.applySettings(controller.settings().copyWithEngine(
        [](EngineSettings& engine) { engine.refine = RefineEngineId::noop; })));
    settle();
    EXPECT_EQ(lastMenu()["icon"], "idle");
    EXPECT_TRUE(sentItem("notice").is_null());
}

TEST_F(MenuBarTest, RecentDictationsAreCopiedByTheirPlaceNow) {
    startAll();
    // The history is still empty, so both ids point at no entry and must be ignored.
    click("copyLast");
    click("recent.0");
    for (const char* text : {"one", "two", "three", "four"})
        addDictation(text);
    // With four entries, newest first, recent.3 is the oldest, one. After five arrives the same id
    // means two, since the place is looked up at the time of the click.
    click("recent.3");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "one");
    addDictation("five");
    click("recent.3");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "two");
    click("recent.9");
    click("copyLast");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "five");
}

TEST_F(MenuBarTest, ARefusedPasteShowsWhereToFindTheText) {
    startAll();
    click("pasteLast");
    EXPECT_THAT(host.callsOf("paste"), IsEmpty());

    addDictation("again");
    click("pasteLast");
    EXPECT_EQ(host.callsOf("paste").back(), Json({{"text", "again"}}));
    EXPECT_THAT(host.callsOf("setIndicator"), IsEmpty());

    host.answer("paste", false);
    click("pasteLast");
    EXPECT_EQ(host.callsOf("setIndicator").back(),
              Json({{"state", "failed"}, {"label", "Can’t paste here. Copy from History."}}));
}

TEST_F(MenuBarTest, TheNoticeLeadsToWhatIsMissing) {
    struct Case {
        const char* name;
        const char* trusted;
        const char* microphone;
        std::vector<QString> calls;
    };
    // calls lists, in order, what the host is asked after the click. For a microphone never asked
    // about, the request is followed by both permission checks, so that the new state is known.
    const std::vector<Case> cases{
        {"accessibility", "false", "authorized", {"isAccessibilityTrusted", "openAccessibilitySettings"}},
        {"microphone never asked",
         "true",
         "notDetermined",
         {"requestMicrophone", "isAccessibilityTrusted", "microphoneStatus"}},
        {"microphone refused", "true", "denied", {"openMicrophoneSettings"}},
        {"nothing missing", "true", "authorized", {"openSettings"}},
    };
    startAll();
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        host.answer("isAccessibilityTrusted", Json::parse(each.trusted));
        host.answer("microphoneStatus", each.microphone);
        await(controller.refreshPermissions());
        settle();
        // Drops the calls of the permission refresh, which uses some of the same methods that the
        // click may call.
        host.calls.clear();
        click("notice");
        std::vector<QString> calls;
        for (const MethodCall& call : host.calls) {
            if (call.method != "setMenubar")
                calls.push_back(call.method);
        }
        EXPECT_EQ(calls, each.calls);
    }
}

TEST_F(MenuBarTest, OpeningTheMenuRereadsPermissionsAndDevices) {
    startAll();
    // These answers change without any message to the app, so the menu can show them only because
    // opening it reads them again.
    host.answer("microphoneStatus", "denied");
    audio.devices = {{"usb", "USB Mic"}};
    host.send("menubarWillOpen");
    EXPECT_EQ(lastMenu()["items"][0], Json::parse(R"({"id": "notice", "title": "⚠︎ Allow the microphone…"})"));
    EXPECT_EQ(sentItem("mic.usb")["title"], "USB Mic");
    EXPECT_THAT(menu.inputDeviceChoices(), ElementsAre(InputDevice{"usb", "USB Mic"}));
}

TEST_F(MenuBarTest, SecureInputReportsShowUntilTheHostLiftsThem) {
    startAll();
    host.send("secureInputChanged", {{"blocked", true}, {"holder", "Passwords"}});
    EXPECT_EQ(lastMenu()["items"][0],
              Json::parse(
                  R"({"title": "⚠︎ Another app turned on Secure Input, so the shortcut is blocked — Passwords",
                              "enabled": false})"));
    EXPECT_EQ(lastMenu()["icon"], "warning");
    // No holder is given when the block is lifted; the notice and the warning icon must both go.
    host.send("secureInputChanged", {{"blocked", false}});
    EXPECT_EQ(lastMenu()["items"][0], Json::parse(R"({"title": "Ready · Right Option", "enabled": false})"));
    EXPECT_EQ(lastMenu()["icon"], "idle");
}

} // namespace
} // namespace tovrin::test
