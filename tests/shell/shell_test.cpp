/*
 * Drives the finished shell: its rail, the switching of pages, the status line and its ties to the
 * controller. Most tests begin with `startReady`, which makes dictation usable so that the status
 * starts from "Ready", then act through clicks, keys, the menu or the scripted host's answers.
 * Rail, pages and status show one shared state, the current section and the controller's
 * condition, so a test often changes one side and reads the other. Page glides move with `frames`,
 * while deletions need `settle()`.
 */
#include "app/dictation/speech/model_manager.h"
#include "app/l10n/localizations.h"
#include "app/shell/section_rail.h"
#include "app/shell/section_switcher.h"
#include "app/ui/focus_ring.h"
#include "app/ui/page_scaffold.h"
#include "app/ui/text.h"
#include "app/ui/voice_orb.h"
#include "app/ui/widget_opacity.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/http_peer.h"

#include <QApplication>
#include <QGuiApplication>

namespace tovrin::test {
namespace {

struct MainShellTest : ShellTest {
    /// With a model and a speech program, so that dictation is ready.
    void startReady(Json extra = Json::object()) {
        // The model and the script are put in place before `startAll`, because the settings
        // written there already point to them.
        replaceFile(folder + "/model.bin", fakeModelBytes());
        // Replaces an `engine` entry that the caller passed, while other keys of `extra` stay and
        // win over the defaults: `{"appLanguage", "de"}` gives a ready German shell.
        extra["engine"] = {{"stt", "whisper"},
                           {"whisperModelPath", folder + "/model.bin"},
                           {"whisperExecutable", writeScript("whisper-cli", "exit 0")}};
        extra["customWhisperExecutable"] = true;
        startAll(pastFirstRun(extra));
    }
    // These helpers look things up anew on each call. A language change replaces the shell, and a
    // reference kept across it would point to a deleted object.
    MainShell& shell() { return *root->shell(); }
    SectionSwitcher& pages() { return *shell().pages(); }
    QString status() { return find<Text>("nav.status")->text(); }
    // Null for a section that has no entry in the rail, such as phone, and for an entry that is
    // hidden.
    NavRailItem* item(NavSection section) { return find<NavRailItem>("nav." + nameOf(section)); }
};

TEST_F(MainShellTest, StartsAtDictationWithItsEntryHighlighted) {
    startReady();
    EXPECT_EQ(shell().currentSection(), NavSection::dictation);
    EXPECT_TRUE(item(NavSection::dictation)->selected());
    EXPECT_EQ(pages().currentPage()->objectName(), "page.dictation");
    QStringList keys;
    for (const NavRailItem* entry : shell().rail()->items())
        keys << entry->objectName();
    // Pins the order as well as the members. Messages, calls and phone are sections too, but have
    // no entry here.
    EXPECT_EQ(keys, (QStringList{"nav.dictation", "nav.refine", "nav.dictionary", "nav.history",
                                 "nav.account", "nav.about"}));
    EXPECT_EQ(status(), "Ready");
}

TEST_F(MainShellTest, TheRailSwitchesPagesGlidingBetweenOthersAndAtOnceForDictation) {
    startReady();
    click("nav.history");
    EXPECT_EQ(shell().currentSection(), NavSection::history);
    // Out of dictation: at once.
    EXPECT_FALSE(pages().animating());
    EXPECT_EQ(pages().currentPage()->objectName(), "page.history");
    EXPECT_TRUE(item(NavSection::history)->selected());
    EXPECT_FALSE(item(NavSection::dictation)->selected());

    QPointer<QWidget> history = pages().currentPage();
    // The page that fades out is told, so that it starts no more work of its own.
    struct LeavingCounter : QObject {
        int count = 0;
        bool eventFilter(QObject* /*watched*/, QEvent* event) override {
            // Adds one for the leaving event alone, as other events pass through the same filter.
            count += event->type() == pageLeavingEvent() ? 1 : 0;
            // False lets the event go on to the page, so that counting does not keep the page from
            // acting on it.
            return false;
        }
    } leaving;
    history->installEventFilter(&leaving);
    click("nav.dictionary");
    // The notice comes as the switch begins, before any frame of the glide has been advanced.
    EXPECT_EQ(leaving.count, 1);
    EXPECT_TRUE(pages().animating());
    EXPECT_EQ(pages().outgoingPage(), history.data());
    // Stops in the middle: at 75 ms the page is still below its place and half transparent, and 90
    // ms later, at 165 ms, the glide must be over.
    frames.advance(75ms);
    QWidget* dictionary = pages().currentPage();
    EXPECT_GT(dictionary->y(), 0);
    // `rise` is a share of the switcher's height, so the new page never starts lower than that
    // distance and moves up to 0.
    EXPECT_LE(dictionary->y(), std::lround(SectionSwitcher::rise * pages().height()));
    EXPECT_GT(widgetOpacity(*dictionary), 0);
    EXPECT_LT(widgetOpacity(*dictionary), 1);
    frames.advance(90ms);
    EXPECT_FALSE(pages().animating());
    EXPECT_EQ(dictionary->geometry(), pages().rect());
    EXPECT_EQ(widgetOpacity(*dictionary), 1);
    settle();
    // The page that faded out is deleted and not kept for a later visit, so nothing may hold a
    // plain pointer to it across a switch.
    EXPECT_TRUE(history.isNull());

    click("nav.dictation");
    EXPECT_FALSE(pages().animating());
    EXPECT_EQ(pages().currentPage()->objectName(), "page.dictation");
}

// Arrow keys move the focus without switching the page; Return and Space open the focused entry.
// Down twice goes from dictation over refine to dictionary, which opens on Return, and Up goes
// back to refine, which opens on Space.
TEST_F(MainShellTest, TheRailWorksFromTheKeyboard) {
    startReady();
    NavRailItem* dictation = item(NavSection::dictation);
    dictation->setFocus(Qt::TabFocusReason);
    QTest::keyClick(dictation, Qt::Key_Down);
    EXPECT_TRUE(item(NavSection::refine)->hasFocus());
    QTest::keyClick(item(NavSection::refine), Qt::Key_Down);
    QTest::keyClick(item(NavSection::dictionary), Qt::Key_Return);
    EXPECT_EQ(shell().currentSection(), NavSection::dictionary);
    QTest::keyClick(item(NavSection::dictionary), Qt::Key_Up);
    QTest::keyClick(item(NavSection::refine), Qt::Key_Space);
    EXPECT_EQ(shell().currentSection(), NavSection::refine);
    // The top entry has nothing above it.
    QTest::keyClick(item(NavSection::refine), Qt::Key_Up);
    // The second Up in a row: the first went from refine to dictation, and this one has to leave
    // the focus there and not wrap round to the last entry.
    QTest::keyClick(dictation, Qt::Key_Up);
    EXPECT_TRUE(dictation->hasFocus());
    EXPECT_TRUE(item(NavSection::refine)->isCheckable());
    EXPECT_TRUE(item(NavSection::refine)->isChecked());
    EXPECT_EQ(item(NavSection::refine)->accessibleName(), "Polish");
}

TEST_F(MainShellTest, TheFocusRingStaysOffWhenTheClickedFieldGoesAway) {
    startReady();
    click("dictation.test");
    ASSERT_TRUE(find("dictation.test")->hasFocus());
    // Dictation switched off from the menu takes the test area away; Qt moves the focus on as if by Tab.
    await(menu.setDictationEnabled(false));
    settle();
    ASSERT_FALSE(find("dictation.test"));
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    // Checks the rings under the root and not just that of the focused widget, since the focus may
    // land on any of them.
    for (const FocusRing* ring : root->findChildren<FocusRing*>())
        EXPECT_FALSE(ring->showing()) << ring->parent()->objectName().toStdString();

    // From the keyboard the ring shows where the focus is.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Looks at direct children alone, so that the ring of a widget nested inside the focused one
    // is not taken for its own.
    const auto* ring =
        QApplication::focusWidget()->findChild<FocusRing*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(ring, nullptr) << QApplication::focusWidget()->objectName().toStdString();
    EXPECT_TRUE(ring->showing());
}

TEST_F(MainShellTest, HoveringTintsAnEntry) {
    startReady();
    NavRailItem* about = item(NavSection::about);
    QTest::mouseMove(about, about->rect().center());
    // The same point in three coordinate systems: the entry, the root and the screen. `sendEvent`
    // delivers at once, so `hovered()` can be read without settling.
    QEnterEvent enter(about->rect().center(), about->mapTo(root.get(), about->rect().center()),
                      about->mapToGlobal(about->rect().center()));
    QCoreApplication::sendEvent(about, &enter);
    EXPECT_TRUE(about->hovered());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(about, &leave);
    EXPECT_FALSE(about->hovered());
}

TEST_F(MainShellTest, OpeningTheSettingsWindowShowsDictation) {
    startReady();
    click("nav.history");
    // Forgets the calls made during the start, so that the count below covers this one opening.
    host.calls.clear();
    controller.openSettingsWindow();
    settle();
    EXPECT_EQ(shell().currentSection(), NavSection::dictation);
    EXPECT_TRUE(item(NavSection::dictation)->selected());
    EXPECT_EQ(host.callsOf("openSettings").size(), 1u);

    // Already there: the page stays as it is.
    QPointer<QWidget> page = pages().currentPage();
    controller.openSettingsWindow();
    settle();
    EXPECT_EQ(pages().currentPage(), page.data());
}

TEST_F(MainShellTest, TheHookGoesWithTheShellThatHoldsIt) {
    startReady();
    // The hook is a callable that the shell sets on the controller, and the cast asks whether one
    // is set. The controller outlives the shell, so a hook left behind would call into a deleted
    // object.
    EXPECT_TRUE(static_cast<bool>(controller.showDictationSection));
    // A new language brings a new shell; the old one, deleted later, leaves the new one's hook alone.
    await(
        controller.applySettings(controller.settings().copyWith([](Settings& s) { s.appLanguage = "de"; })));
    settle();
    // Checked after the old shell has gone: had its destruction cleared the hook without asking
    // whose it was, the new shell would have lost its own.
    ASSERT_TRUE(static_cast<bool>(controller.showDictationSection));
    // Moves to another section first, so that arriving at dictation shows that the hook reaches
    // the new shell.
    shell().selectSection(NavSection::account);
    controller.openSettingsWindow();
    EXPECT_EQ(shell().currentSection(), NavSection::dictation);
    root.reset();
    EXPECT_FALSE(static_cast<bool>(controller.showDictationSection));
}

TEST_F(MainShellTest, PagesLeadToEachOther) {
    startReady();
    shell().selectSection(NavSection::phone);
    // The phone page opens from about; no rail entry stands for it.
    for (const NavRailItem* entry : shell().rail()->items())
        EXPECT_FALSE(entry->selected()) << entry->objectName().toStdString();
    EXPECT_EQ(pages().currentPage()->objectName(), "page.phone");

    shell().selectSection(NavSection::history);
    QWidget* action = shell().makeHistoryEmptyAction();
    // The button is made without a place of its own, so the test puts it on the history page. Qt
    // hides a widget when its parent changes, hence the `show()` that follows.
    action->setParent(pages().currentPage());
    action->show();
    EXPECT_EQ(action->objectName(), "history.empty.test");
    QTest::mouseClick(action, Qt::LeftButton, {}, action->rect().center());
    EXPECT_EQ(shell().currentSection(), NavSection::dictation);
    settle();
}

TEST_F(MainShellTest, ThePlaceholderSectionsSayTheyAreNotAvailable) {
    startReady();
    shell().selectSection(NavSection::messages);
    finishAnimations();
    EXPECT_EQ(pages().currentPage()->objectName(), "messages");
    QStringList texts;
    for (const Text* text : pages().currentPage()->findChildren<Text*>())
        texts << text->text();
    EXPECT_TRUE(texts.contains("Agent Messenger"));
    EXPECT_TRUE(texts.contains("Messages aren't available on this device."));
    // With no button on the page, a placeholder offers nothing that could seem to work.
    EXPECT_TRUE(pages().currentPage()->findChildren<QAbstractButton*>().isEmpty());

    shell().selectSection(NavSection::calls);
    finishAnimations();
    texts.clear();
    for (const Text* text : pages().currentPage()->findChildren<Text*>())
        texts << text->text();
    EXPECT_TRUE(texts.contains("Talk"));
    EXPECT_TRUE(texts.contains("Calls aren't available on this device"));
}

TEST_F(MainShellTest, ComingBackToTheApplicationReadsThePermissionsAgain) {
    startReady();
    EXPECT_EQ(status(), "Ready");
    // Changes what the host would say if asked. The status stays as it was until something reads
    // the permission again.
    host.answer("isAccessibilityTrusted", false);
    host.calls.clear();
    // Emits Qt's own signal by hand, so the test does not need a desktop that really brings the
    // window to the front. Coming back must cost one read of each permission, not several.
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    settle();
    EXPECT_EQ(host.callsOf("isAccessibilityTrusted").size(), 1u);
    EXPECT_EQ(host.callsOf("microphoneStatus").size(), 1u);
    EXPECT_FALSE(controller.accessibilityTrusted());
    EXPECT_EQ(status(), "Permissions needed");

    // Going away reads nothing.
    host.calls.clear();
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    settle();
    EXPECT_TRUE(host.callsOf("isAccessibilityTrusted").empty());
}

// Pins which state wins when several hold. Here permissions are missing and dictation is off: the
// status says "Dictation off", yet a running recording or processing still comes before both.
TEST_F(MainShellTest, TheStatusLineFollowsDictationThePermissionsAndTheMenu) {
    startReady();
    host.answer("isAccessibilityTrusted", false);
    await(controller.refreshPermissions());
    EXPECT_EQ(status(), "Permissions needed");
    // Dictation off wins over missing permissions; the menu's choice reaches the rail.
    await(menu.setDictationEnabled(false));
    settle();
    EXPECT_EQ(status(), "Dictation off");
    controller.setDictationState(IndicatorState::recording);
    EXPECT_EQ(status(), "Listening");
    // The orb follows the same dictation state as the text but has names of its own: recording is
    // listening, processing is thinking.
    EXPECT_EQ(shell().rail()->orb()->state(), OrbState::listening);
    controller.setDictationState(IndicatorState::processing);
    EXPECT_EQ(status(), "Processing");
    EXPECT_EQ(shell().rail()->orb()->state(), OrbState::thinking);
    controller.setDictationState(IndicatorState::idle);
    EXPECT_EQ(shell().rail()->orb()->state(), OrbState::idle);
    settle();
}

TEST_F(MainShellTest, AMissingModelIsSaidAtMoreLength) {
    // Names a model path at which there is no file, so the engine is chosen but cannot run.
    startAll(pastFirstRun({{"engine", {{"stt", "whisper"}, {"whisperModelPath", folder + "/absent.bin"}}}}));
    const AppLocalizations& t = currentLocalizations();
    EXPECT_EQ(status(), t.dictationFileNeeded());
    // The sentence for a missing file is longer than "Ready", so this status is allowed to wrap
    // over up to four lines.
    EXPECT_EQ(railStatus(controller, t).maxLines, 4);
}

TEST_F(MainShellTest, TheStatusLineFollowsTheModelsDownload) {
    HttpPeer peer;
    const QByteArray model(4096, 'm');
    // Half of it, and then nothing.
    peer.on("GET /model.bin", PeerReply{200, model, {}, PeerReply::Ending::stalled});
    // Set before `startAll`, so that the controller has this manager, with the local peer as its
    // source, from the start.
    makeModels = [&] {
        return std::make_unique<ModelManager>(
            scratchPath("models/model.bin"),
            ModelSource{peer.url("/model.bin"), QString(64, '0'), model.size()});
    };
    startAll(pastFirstRun({{"engine", {{"stt", "whisper"}}}}));
    ModelManager* models = controller.modelManager();
    ASSERT_NE(models, nullptr);
    EXPECT_EQ(status(), "Dictation file needed");
    // Started without awaiting it: the peer stops after 2048 of 4096 bytes, so the download does
    // not end by itself and an await here would hang. Those bytes are the 50% in the status.
    spawn(models->ensureDownloaded());
    ASSERT_TRUE(eventually([&] { return status() == "Downloading for offline dictation · 50%"; }));
    // Ends the stalled download while `peer` still exists, as it is destroyed when the test
    // returns.
    await(models->cancelDownload());
}

TEST_F(MainShellTest, WithTheWindowHiddenNoAnimationTimerRuns) {
    startReady();
    EXPECT_TRUE(shell().rail()->orb()->ticking());
    // Two clicks, because leaving dictation switches at once. The second one starts a glide, which
    // is then still running when the window is hidden.
    click("nav.history");
    click("nav.dictionary");
    root->hide();
    finishAnimations();
    settle();
    EXPECT_FALSE(shell().rail()->orb()->ticking());
    // Asks the clock itself, so a timer of any component that uses it would show up here, not just
    // the orb's.
    EXPECT_EQ(frames.untilNextTimer(), std::nullopt);
    root->show();
    EXPECT_TRUE(shell().rail()->orb()->ticking());
}

TEST_F(MainShellTest, LongTextsInTheRailStayInItsWidth) {
    startReady({{"appLanguage", "de"}});
    for (const NavRailItem* entry : shell().rail()->items())
        EXPECT_LE(entry->geometry().right(), shell().rail()->width()) << entry->objectName().toStdString();
    // Checked as well because a rail that grew with its texts would pass the loop above.
    EXPECT_EQ(shell().rail()->width(), SectionRail::railWidth);
}

} // namespace
} // namespace tovrin::test
