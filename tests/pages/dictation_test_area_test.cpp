/*
 * Tests dictation into the page's own text field, from the hotkey or the microphone button through
 * recording to the inserted text. Hotkey events enter through the scripted host and take effect
 * later, so the tests wait on the controller's state before the next step, and the clock moves
 * only when a test advances it. The field must hold the focus for the key to reach it, otherwise a
 * normal dictation starts. The tests at the end take the spacing rules and the saving of the
 * field's text on their own, without a page.
 */
#include "app/pages/dictation_page.h"
#include "app/pages/dictation_test_area.h"
#include "app/ui/round_button.h"
#include "app/ui/text_area.h"
#include "tests/pages/shown_page.h"

#include <QInputMethodEvent>
#include <QTextCursor>

namespace tovrin::test {
namespace {

// Must equal the text that the fixture's speech side delivers, since the tests expect exactly this
// in the field after a dictation.
const QString spoken = "the quick brown fox jumps over the lazy dog";

struct TestAreaTest : ShownPageTest {
    // Opens the page without a menu bar and with no history callback, and keeps the page for tests
    // that hide it. The test area exists only when the speech program is usable, which begin()
    // sees to.
    DictationTestArea* open() {
        page = show(new DictationPage(controller, nullptr, {}));
        DictationTestArea* area = page->testArea();
        EXPECT_TRUE(area);
        return area;
    }
    void keyDown() { host.send("hotkey", {{"down", true}}); }
    // Advances the clock before the release, so the key counts as held for 2 seconds and not as an
    // instant tap.
    void keyUp() {
        clock.advance(2s);
        host.send("hotkey", {{"down", false}});
    }
    void typeInto(QWidget* field, const QString& text) {
        field->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(field, text);
    }
    // Checks both the own-field mode and the state, so a dictation that has stopped but not yet
    // left the field's mode doesn't pass as finished.
    bool idle() const {
        return !controller.isOwnFieldMode() && controller.dictationState() == IndicatorState::idle;
    }

    // Not owned: the window's layout makes the page a child of the window, so window.reset()
    // deletes it and this pointer is stale until the next open().
    DictationPage* page = nullptr;
};

TEST_F(TestAreaTest, HoldingTheKeyDictatesIntoTheFocusedFieldWithoutPasteOrHistory) {
    begin();
    DictationTestArea* area = open();
    TextArea* field = find<TextArea>("dictation.test");
    EXPECT_TRUE(field->hasFocus()) << "it takes the focus when shown with every permission";
    typeInto(field, "Dear");
    keyDown();
    ASSERT_TRUE(eventually([&] { return controller.isRecording(); }));
    EXPECT_TRUE(area->capturing());
    EXPECT_TRUE(field->isReadOnly());
    EXPECT_EQ(field->placeholderText(), "Listening");
    EXPECT_TRUE(showing("dictation.test.cancel"));
    EXPECT_EQ(find<RoundIconButton>("dictation.test.mic")->toolTip(), "Stop");
    // The context is requested for a normal dictation, as a later test shows. None here means that
    // the key went to the field alone.
    EXPECT_THAT(host.callsOf("getContext"), IsEmpty());
    keyDown();
    EXPECT_TRUE(controller.isRecording()) << "a second key-down in hold mode is swallowed";

    keyUp();
    // The controller can be idle before the area has put the text in, so both are awaited before
    // the field is read.
    ASSERT_TRUE(eventually([&] { return idle() && !area->capturing(); }));
    // The field held "Dear" with the caret at its end. The space in between comes from the
    // insertion, not from the typing.
    EXPECT_EQ(field->toPlainText(), "Dear " + spoken);
    EXPECT_EQ(field->textCursor().position(), field->toPlainText().size());
    EXPECT_FALSE(field->isReadOnly());
    EXPECT_THAT(host.callsOf("paste"), IsEmpty());
    EXPECT_THAT(controller.history(), IsEmpty());
    // Two key-downs were sent, but only one recording may have started.
    EXPECT_EQ(audio.startedPaths.size(), 1);
}

TEST_F(TestAreaTest, AReleaseBeforeTheRecordingBeganEndsTheCaptureAsSoonAsTheStartReturns) {
    begin();
    DictationTestArea* area = open();
    // Holds the audio start open until complete(), which lets the release arrive while the start
    // is still under way.
    audio.startGate.emplace();
    keyDown();
    ASSERT_TRUE(eventually([&] { return !audio.startedPaths.isEmpty(); }));
    EXPECT_TRUE(area->starting());
    EXPECT_TRUE(find<RoundIconButton>("dictation.test.mic")->busy());
    clock.advance(2s);
    host.send("hotkey", {{"down", false}});
    // The release can't end a recording that hasn't begun. It is remembered and takes effect once
    // the gate opens, so the capture goes on for now.
    EXPECT_TRUE(area->capturing());
    audio.startGate->complete();
    ASSERT_TRUE(eventually([&] { return idle() && !area->capturing(); }));
    settle();
    // The remembered release must stop the recording exactly once, and the text must still arrive.
    EXPECT_EQ(audio.stops, 1);
    EXPECT_EQ(find<TextArea>("dictation.test")->toPlainText(), spoken);
}

TEST_F(TestAreaTest, InToggleModeTheFirstPressStartsAndTheSecondEnds) {
    begin();
    DictationTestArea* area = open();
    // Set directly on the controller, since this page has no menu bar to choose it through.
    controller.toggleMode = true;
    keyDown();
    ASSERT_TRUE(eventually([&] { return controller.isRecording(); }));
    // Sent without keyUp(), so the clock stands still. The 2 seconds are added just before the
    // second press, which is what ends the recording here.
    host.send("hotkey", {{"down", false}});
    settle();
    EXPECT_TRUE(controller.isRecording()) << "a release does nothing in toggle mode";
    clock.advance(2s);
    keyDown();
    ASSERT_TRUE(eventually([&] { return idle() && !area->capturing(); }));
    EXPECT_EQ(find<TextArea>("dictation.test")->toPlainText(), spoken);
}

TEST_F(TestAreaTest, TheKeyGoesToTheNormalDictationWhileTheFieldHasNoFocus) {
    begin();
    DictationTestArea* area = open();
    // Any other widget with the focus will do. The area takes the key only while its field has it.
    find<QWidget>("dictation.whisperMode")->setFocus(Qt::TabFocusReason);
    keyDown();
    ASSERT_TRUE(eventually([&] { return controller.isRecording(); }));
    EXPECT_FALSE(area->capturing());
    EXPECT_FALSE(controller.isOwnFieldMode());
    EXPECT_EQ(host.callsOf("getContext").size(), 1U);
    await(controller.cancelDictation());
}

TEST_F(TestAreaTest, TheMicrophoneButtonStartsAndStopsAndSelectedTextIsReplaced) {
    begin();
    open();
    TextArea* field = find<TextArea>("dictation.test");
    typeInto(field, "one two three");
    QTextCursor cursor = field->textCursor();
    // Anchor at 4 and caret at 7 select "two" in "one two three".
    cursor.setPosition(4);
    cursor.setPosition(7, QTextCursor::KeepAnchor);
    field->setTextCursor(cursor);
    // The click on the button must not lose the field's selection, which the dictated text is to
    // replace.
    click(find("dictation.test.mic"));
    ASSERT_TRUE(eventually([&] { return controller.isRecording(); }));
    clock.advance(2s);
    click(find("dictation.test.mic"));
    ASSERT_TRUE(eventually([&] { return idle(); }));
    settle();
    // The spaces on both sides of "two" were outside the selection and remain, so no further ones
    // are added.
    EXPECT_EQ(field->toPlainText(), "one " + spoken + " three");
    click(find("dictation.test.clear"));
    EXPECT_EQ(field->toPlainText(), "");
    EXPECT_FALSE(showing("dictation.test.clear"));
}

TEST_F(TestAreaTest, CancelAndLeavingThePageEndTheDictationAndTakeTheTextAlong) {
    begin();
    DictationTestArea* area = open();
    typeInto(find<TextArea>("dictation.test"), "kept?");
    keyDown();
    ASSERT_TRUE(eventually([&] { return controller.isRecording(); }));
    click(find("dictation.test.cancel"));
    ASSERT_TRUE(eventually([&] { return idle(); }));
    EXPECT_FALSE(area->capturing());
    EXPECT_FALSE(audio.isRecording());
    EXPECT_EQ(find<TextArea>("dictation.test")->toPlainText(), "kept?");

    // The click on the cancel button may have left the focus elsewhere, so it is put back for the
    // key to reach the field again.
    find<TextArea>("dictation.test")->setFocus(Qt::MouseFocusReason);
    keyDown();
    ASSERT_TRUE(eventually([&] { return controller.isRecording(); }));
    ASSERT_TRUE(controller.isOwnFieldMode());
    // Deletes the page and its area in the middle of a recording. From here on only the controller
    // and the audio may be asked, as area and page point to deleted objects.
    window.reset();
    ASSERT_TRUE(eventually([&] { return idle(); }));
    EXPECT_FALSE(audio.isRecording());
    EXPECT_FALSE(controller.captureHook) << "the area's hook goes with it";
    keyDown();
    EXPECT_TRUE(eventually([&] { return controller.isRecording(); })) << "the key dictates normally again";
    await(controller.cancelDictation());

    open();
    EXPECT_EQ(find<TextArea>("dictation.test")->toPlainText(), "") << "a new visit starts empty";
}

TEST_F(TestAreaTest, HidingThePageCancelsTheCapture) {
    begin();
    DictationTestArea* area = open();
    keyDown();
    ASSERT_TRUE(eventually([&] { return controller.isRecording(); }));
    // Hiding keeps the objects alive, unlike the reset above, so the area can still be asked
    // afterwards.
    page->hide();
    ASSERT_TRUE(eventually([&] { return idle(); }));
    EXPECT_FALSE(area->capturing());
    EXPECT_FALSE(audio.isRecording());
    EXPECT_FALSE(area->onHotkey(true)) << "a hidden field takes no key";
}

TEST_F(TestAreaTest, KoreanCompositionWorksInTheField) {
    begin();
    open();
    TextArea* field = find<TextArea>("dictation.test");
    field->setFocus(Qt::MouseFocusReason);
    QInputMethodEvent composing("하", {});
    QApplication::sendEvent(field, &composing);
    // The composed syllable is not yet part of the document. A notification at this point must not
    // refill the field, which would break off the composition.
    controller.notifyListeners();
    QInputMethodEvent committed;
    committed.setCommitString("한");
    QApplication::sendEvent(field, &committed);
    // Exactly one syllable: the committed text takes the place of the composed one instead of
    // following it.
    EXPECT_EQ(field->toPlainText(), "한");
    EXPECT_TRUE(field->hasFocus());
}

TEST(InsertWithSpacing, SpacesWhereTheNeighboursNeedThem) {
    struct Case {
        QString text;
        int start, end;
        QString dictated, language;
        bool rewrite;
        QString expected;
        int caret;
    };
    // Row one: " hello " is trimmed, and a space is added after "Dear", giving "Dear hello" with
    // the caret at 10. In "ab" with "x" at 1, both neighbours need a space, so the result is "a x
    // b" and the caret stands behind the added space at 4. Japanese, Chinese and a rewrite add
    // none, giving "axb" and 2. Dictated blanks change nothing.
    const std::vector<Case> cases{
        {"Dear", 4, 4, " hello ", "en", false, "Dear hello", 10},
        {"ab", 1, 1, "x", "ko", false, "a x b", 4},
        {"a b", 1, 2, "x", "en", false, "a x b", 4},
        {"one two three", 4, 7, "2", "en", false, "one 2 three", 5},
        {"ab", 1, 1, "x", "ja", false, "axb", 2},
        {"ab", 1, 1, "x", "zh-Hant", false, "axb", 2},
        {"ab", 1, 1, "x", "en", true, "axb", 2},
        {"", 0, 0, "x", "en", false, "x", 1},
        {"keep", 2, 2, "   ", "en", false, "keep", 2},
    };
    for (const Case& c : cases) {
        QPlainTextEdit field;
        field.setPlainText(c.text);
        QTextCursor cursor = field.textCursor();
        cursor.setPosition(c.start);
        // Keeping the anchor selects start to end. Where both are equal, this is a plain caret and
        // nothing is replaced.
        cursor.setPosition(c.end, QTextCursor::KeepAnchor);
        field.setTextCursor(cursor);
        insertWithSpacing(field, c.dictated, c.language, c.rewrite);
        EXPECT_EQ(field.toPlainText(), c.expected)
            << c.text.toStdString() << " + " << c.dictated.toStdString();
        EXPECT_EQ(field.textCursor().position(), c.caret) << c.expected.toStdString();
        EXPECT_FALSE(field.textCursor().hasSelection());
    }
}

/// A store whose reads and writes wait for the test.
class GatedStore : public SavedTextStore {
public:
    // Suspends until the test completes readGate and only then looks at the stored text.
    Task<std::optional<QString>> read() override {
        co_await readGate;
        co_return stored;
    }
    // Notes the attempt before it can fail, so writes also lists failed ones. failNext clears
    // itself, so only one write fails and stored keeps its old value.
    Task<> write(QString text) override {
        writes << text;
        if (failNext) {
            failNext = false;
            throw std::runtime_error("disk full");
        }
        stored = text;
        co_return;
    }

    SharedResult<> readGate;
    std::optional<QString> stored = "from before";
    QStringList writes;
    bool failNext = false;
};

TEST(SavedText, TypingDuringTheFirstReadWinsAndOnlyTextChangesAreSaved) {
    ManualClock clock;
    auto store = std::make_shared<GatedStore>();
    QPlainTextEdit field;
    SavedTextController saved(field, store, clock);
    // The controller's first read is still waiting at the gate, so this typing comes before the
    // stored text.
    QTest::keyClicks(&field, "typed");
    store->readGate.complete();
    settle();
    EXPECT_EQ(field.toPlainText(), "typed") << "the read text is dropped";
    // The clock is manual, so the delayed save happens only through this step. Five typed
    // characters must lead to a single write.
    clock.advance(SavedTextController::debounce);
    settle();
    EXPECT_EQ(store->writes, QStringList{"typed"});

    QTextCursor cursor = field.textCursor();
    cursor.setPosition(1);
    field.setTextCursor(cursor);
    EXPECT_FALSE(saved.savePending()) << "a move of the caret is no change";
    field.setPlainText("typedX");
    EXPECT_TRUE(saved.savePending());
    // What counts is the difference from the last saved text, not that something was edited in
    // between.
    field.setPlainText("typed");
    EXPECT_FALSE(saved.savePending()) << "back to what is saved";

    store->failNext = true;
    field.setPlainText("again");
    // A failed write comes back as false instead of an exception, and the text stays unsaved so
    // that the next flush tries again.
    EXPECT_FALSE(await(saved.flush()));
    EXPECT_TRUE(await(saved.flush())) << "the next flush writes again";
    EXPECT_EQ(store->stored, "again");
}

TEST(SavedText, TheKeptTextIsShownWhenNothingWasTyped) {
    ManualClock clock;
    auto store = std::make_shared<GatedStore>();
    QPlainTextEdit field;
    SavedTextController saved(field, store, clock);
    store->readGate.complete();
    settle();
    EXPECT_EQ(field.toPlainText(), "from before");
    // The caret goes to the end of the loaded text: "from before" has 11 characters.
    EXPECT_EQ(field.textCursor().position(), 11);
    // Filling the field from the store changes its text too, but must not count as an edit that
    // needs saving.
    EXPECT_FALSE(saved.savePending());
}

} // namespace
} // namespace tovrin::test
