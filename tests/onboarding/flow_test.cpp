/*
 * Drives OnboardingFlow through its widgets, by clicks and by the hold key, as a first run and as
 * a replay. Each test calls begin() with the settings to start from and then opens a flow.
 * Settings are saved in the background, so checks on the file poll with eventually, while widget
 * state is read right after a click. Clips go to fake players kept in players, and recordings and
 * animations follow clocks that the tests move by hand.
 */
#include "tests/onboarding/onboarding_fixture.h"

#include "app/onboarding/onboarding_parts.h"
#include "app/ui/motion.h"
#include "app/ui/toast.h"

#include <QLabel>
#include <QMenu>

namespace tovrin::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

const QString practiceClip = "assets/voices/guide/en/marin/practice_desktop.wav";
const QString outroClip = "assets/voices/guide/en/marin/done.wav";

struct Flow : OnboardingTest {
    // The first player made, so a flow must have been opened before this is called.
    FakeGuideVoicePlayer& player() const { return *players.at(0); }
    // A missing point and a null one both read as "none", so a test can compare plain strings.
    QString storedResumePoint() const {
        const Json saved = savedSettings();
        return saved.contains("resumeAt") && saved["resumeAt"].is_string()
                   ? QString::fromStdString(saved["resumeAt"].get<std::string>())
                   : QString("none");
    }
    // The menu is looked up after the click that opens it, and the action is triggered directly
    // instead of aiming the mouse at an entry. A failed ASSERT leaves just this helper; the
    // calling test runs on.
    void pickLanguage(const QString& code) {
        auto* picker = find<LanguagePicker>("onb.lang");
        QTest::mouseClick(picker, Qt::LeftButton, {}, picker->rect().center());
        ASSERT_NE(picker->menu(), nullptr);
        auto* item = picker->menu()->findChild<QAction*>("onb.lang." + code);
        ASSERT_NE(item, nullptr);
        item->trigger();
        picker->menu()->close();
        settle();
    }
};

TEST_F(Flow, TheFirstRunGoesFromWelcomeThroughThePracticeToTheMainWindow) {
    begin();
    OnboardingFlow& flow = openFirstRun();
    EXPECT_EQ(flow.currentStep(), OnboardingStep::welcome);
    EXPECT_FALSE(isShown("onb.back"));
    EXPECT_FALSE(isShown("onb.close"));
    EXPECT_EQ(labelOf("onb.next"), "Get started");
    EXPECT_TRUE(isShown("onb.keyboardStart"));
    EXPECT_EQ(find<StepDots>("onb.dots")->accessibleName(), "Step 1 of 2");
    EXPECT_THAT(player().played, IsEmpty()) << "the welcome has no clip";
    // Entering a step stores it, so a first run that is broken off can resume there.
    EXPECT_TRUE(eventually([&] { return storedResumePoint() == "onb:welcome"; }));

    click("onb.next");
    EXPECT_EQ(flow.currentStep(), OnboardingStep::practice);
    ASSERT_NE(flow.tryItPanel(), nullptr);
    EXPECT_TRUE(flow.tryItPanel()->memo()->hasFocus()) << "the first dictation lands in the memo";
    EXPECT_TRUE(isShown("onb.back"));
    EXPECT_EQ(labelOf("onb.next"), "Done");
    EXPECT_FALSE(isShown("onb.keyboardStart"));
    EXPECT_EQ(find<StepDots>("onb.dots")->accessibleName(), "Step 2 of 2");
    EXPECT_THAT(player().played, ElementsAre(practiceClip));
    EXPECT_TRUE(eventually([&] { return storedResumePoint() == "onb:practice"; }));

    click("onb.back");
    EXPECT_EQ(flow.currentStep(), OnboardingStep::welcome);
    EXPECT_EQ(flow.tryItPanel(), nullptr) << "the practice goes with its page";
    click("onb.next");

    // Taken before the last click and held weakly, so that it observes the player without keeping
    // it alive.
    const std::weak_ptr<GuideVoicePlayer> outro = players.at(0);
    click("onb.next");
    ASSERT_TRUE(eventually([&] { return savedSettings()["onboardingDone"] == true; }));
    EXPECT_EQ(storedResumePoint(), "none");
    EXPECT_EQ(player().played.last(), outroClip);
    delete &flow;
    // Drops the test's own reference. If the player still lives after this, something other than
    // the flow and the test is holding it until the clip ends.
    players.clear();
    EXPECT_FALSE(outro.expired()) << "the outro plays on after the flow is gone";
    // Ending the clip must release that last hold, or the player would leak.
    spawn(outro.lock()->stop());
    EXPECT_TRUE(eventually([&] { return outro.expired(); }));
}

TEST_F(Flow, AStepThatIsLeftFadesOutAsItsPictureAndNotAtAllUnderReducedMotion) {
    ManualClock motion;
    // Installed before the flow opens. Time then stands still between the calls to advance, so the
    // fading picture can be found right after the click.
    const ScopedAnimationClock motionClock(motion);
    begin();
    openFirstRun();
    motion.advance(200ms);
    click("onb.next");
    auto* leaving = find<QLabel>("onb.leaving");
    ASSERT_NE(leaving, nullptr);
    // What fades is a label with a picture of the page, so the old page can't take input or be
    // found by name meanwhile.
    EXPECT_FALSE(leaving->pixmap().isNull());
    EXPECT_EQ(find<QWidget>("onb.page.welcome"), nullptr) << "the page itself goes at once";
    motion.advance(200ms);
    // Lets queued work run, so that a label whose fade has ended is really gone before the search.
    settle();
    EXPECT_EQ(find<QLabel>("onb.leaving"), nullptr);

    setReducedMotion(true);
    click("onb.back");
    EXPECT_EQ(find<QLabel>("onb.leaving"), nullptr);
    // The setting is global and would carry over into later tests.
    setReducedMotion(false);
}

TEST_F(Flow, StartingWithTheKeyboardEndsTheFirstRunWithoutTheOutro) {
    begin();
    openFirstRun();
    click("onb.keyboardStart");
    ASSERT_TRUE(eventually([&] { return savedSettings()["onboardingDone"] == true; }));
    EXPECT_EQ(storedResumePoint(), "none");
    // Finishing with Done would have left outroClip in this list.
    EXPECT_THAT(player().played, IsEmpty());
}

TEST_F(Flow, TheFirstRunResumesOnlyOnAStepItOffers) {
    // A point needs both the "onb:" prefix and a step of the first run. "onb:voice" has the prefix
    // alone and "practice" the step alone, so both fall back to the welcome.
    const std::vector<std::pair<Json, OnboardingStep>> cases{
        {"onb:practice", OnboardingStep::practice}, {"onb:welcome", OnboardingStep::welcome},
        {"onb:keyboard", OnboardingStep::welcome},  {"onb:voice", OnboardingStep::welcome},
        {"practice", OnboardingStep::welcome},      {nullptr, OnboardingStep::welcome},
    };
    begin();
    for (const auto& [stored, step] : cases) {
        SCOPED_TRACE(encodeJson(stored).toStdString());
        // Waited for before the flow opens, because the flow picks its step from these settings as
        // it is built.
        await(controller.applySettings(controller.settings().copyWith([&](Settings& next) {
            next.resumeAt = stored.is_string()
                                ? std::optional(QString::fromStdString(stored.get<std::string>()))
                                : std::nullopt;
        })));
        OnboardingFlow& flow = openFirstRun();
        EXPECT_EQ(flow.currentStep(), step);
        // The stored point is replaced even when it was refused: "onb:voice" becomes
        // "onb:welcome".
        EXPECT_TRUE(eventually([&] { return storedResumePoint() == resumePointOf(step); }))
            << "the step entered is the point kept";
        // Gone before the next pass, so that lookups by name can't hit widgets of the earlier
        // flow.
        delete &flow;
    }
}

TEST_F(Flow, AReplayKeepsNothingAndClosesThroughItsOpener) {
    begin({{"onboardingDone", true}, {"guideVoiceMuted", true}});
    // The raw bytes are compared at the end, so even a rewrite with the same values in another
    // form would show.
    const QByteArray before = readFile(folder + "/settings.json");
    int closed = 0;
    OnboardingFlow& flow = openFlow(OnboardingFlow::replayOptions([&] { ++closed; }));
    EXPECT_TRUE(isShown("onb.close"));
    EXPECT_FALSE(isShown("onb.keyboardStart"));
    EXPECT_EQ(find<OnboardingCloseButton>("onb.close")->text(), "Close");
    click("onb.next");
    EXPECT_FALSE(isShown("onb.close")) << "only before the last step";
    EXPECT_EQ(labelOf("onb.next"), "Close");
    EXPECT_THAT(player().played, IsEmpty()) << "a replay follows the muted setting";
    // Muting keeps the clip from the player, but the guide still moves on to the clip of the step.
    EXPECT_TRUE(flow.guide()->currentClip() == "practice_desktop");

    click("onb.next");
    ASSERT_TRUE(eventually([&] { return closed == 1; }));
    EXPECT_EQ(readFile(folder + "/settings.json"), before);
}

TEST_F(Flow, TheReplaysCloseButtonOnTheWelcomeEndsItToo) {
    begin({{"onboardingDone", true}});
    int closed = 0;
    openFlow(OnboardingFlow::replayOptions([&] { ++closed; }));
    click("onb.close");
    EXPECT_TRUE(eventually([&] { return closed == 1; }));
}

TEST_F(Flow, ALanguageWithoutAGuideSilencesItAndKoreanBringsItBack) {
    begin();
    OnboardingFlow& flow = openFirstRun();
    click("onb.next");
    ASSERT_EQ(player().currentClip().value(), practiceClip);

    pickLanguage("ja");
    // There is no fallback to the English voice: the clip stops, while the practice page stays
    // open and changes its texts in place.
    EXPECT_EQ(player().currentClip().value(), std::nullopt);
    EXPECT_EQ(controller.settings().appLanguage, "ja");
    EXPECT_EQ(controller.settings().language, "ja");
    EXPECT_EQ(labelOf("onb.next"), lookupAppLocalizations(Locale{"ja"}).done());
    EXPECT_EQ(flow.tryItPanel()->memo()->placeholderText(),
              lookupAppLocalizations(Locale{"ja"}).noteFieldHint());

    pickLanguage("ko");
    // Going back to a language with a guide starts the clip of the current step without leaving
    // the page.
    EXPECT_EQ(player().currentClip().value(), "assets/voices/guide/ko/marin/practice_desktop.wav");
    EXPECT_EQ(find<LanguagePicker>("onb.lang")->current(), AppLanguage::ko);
    EXPECT_EQ(find<LanguagePicker>("onb.lang")->accessibleName(), "언어: 한국어");
    // Names for screen readers have to be renewed too, not just the visible labels.
    EXPECT_TRUE(find<KeyLocator>("keyLocator")->accessibleName().startsWith("오른쪽"))
        << find<KeyLocator>("keyLocator")->accessibleName().toStdString();
    EXPECT_EQ(labelOf("onb.next"), "완료");
}

TEST_F(Flow, HoldingTheKeyStopsTheClipAndTheRecordingWaitsForTheStopAndABreath) {
    begin({{"engine", {{"refine", "noop"}}}});
    openFirstRun();
    click("onb.next");
    ASSERT_TRUE(player().currentClip().value());
    keyDown();
    // The clip stops at once on the key press, and the recording follows 150 ms later: after 149
    // ms it is still off, and one more millisecond starts it.
    EXPECT_EQ(player().currentClip().value(), std::nullopt);
    EXPECT_FALSE(controller.isRecording());
    clock.advance(149ms);
    EXPECT_FALSE(controller.isRecording());
    clock.advance(1ms);
    EXPECT_TRUE(controller.isRecording());
    keyUp();
    // The first dictation has to finish, or the next key press would arrive in the middle of it.
    ASSERT_TRUE(eventually([&] { return controller.dictationState() == IndicatorState::idle; }));

    // With no clip playing, nothing is waited for.
    keyDown();
    EXPECT_TRUE(controller.isRecording());
}

TEST_F(Flow, AClipThatFailsGivesAToastAndTheFlowGoesOn) {
    begin();
    OnboardingFlow::Options options;
    ConsoleCapture console;
    // The system's player, over a player program that fails on its own.
    options.createPlayer = [] {
        // Ignores the command it is given and starts the standard "false" program, which exits
        // with a failure. The error thus comes from a real process some time later, so the toast
        // is waited for.
        return std::make_shared<SystemGuideVoicePlayer>([](const Command&) {
            return startProcess(Command{"false", {}});
        });
    };
    // The window becomes the parent and deletes the flow.
    auto* flow = new OnboardingFlow(controller, std::move(options), &window);
    flow->resize(window.size());
    window.show();
    settle();
    click("onb.next");
    ASSERT_TRUE(eventually([&] { return currentToast() != nullptr; }));
    EXPECT_EQ(currentToast()->message()->text(), "Couldn't play the sound");
    EXPECT_TRUE(console.lines.join("\n").contains("[brisko] 소리 재생 실패 " + practiceClip));
    // The outro goes through the same failing player, and the first run must still be marked as
    // done.
    click("onb.next");
    EXPECT_TRUE(eventually([&] { return controller.settings().onboardingDone; }));
}

TEST_F(Flow, AQuietOutputAsksForMoreVolumeOnce) {
    begin();
    OnboardingFlow::Options options;
    options.createPlayer = [this] {
        auto made = std::make_shared<FakeGuideVoicePlayer>();
        // Set before the flow receives the player, so the volume is already low when the first
        // clip is due.
        made->volume = 0.05;
        players.push_back(made);
        return made;
    };
    auto* flow = new OnboardingFlow(controller, std::move(options), &window);
    flow->resize(window.size());
    window.show();
    settle();
    click("onb.next");
    ASSERT_NE(currentToast(), nullptr);
    EXPECT_EQ(currentToast()->message()->text(), "Sound is low · Turn up the volume");
}

TEST_F(Flow, ClosingItInMidDictationLeavesNoHookTimerOrPlayer) {
    begin();
    OnboardingFlow& flow = openFirstRun();
    click("onb.next");
    audio.dbfs = -20;
    keyDown();
    // The clip was playing when the key went down, so the recording needs its 150 ms to begin.
    clock.advance(150ms);
    ASSERT_TRUE(controller.isRecording());
    const std::weak_ptr<GuideVoicePlayer> player = players.at(0);
    // Becomes null by itself once the session is destroyed, which makes the check after the
    // deletion possible.
    const QPointer<TryItSession> session(&flow.tryItPanel()->session());
    players.clear();
    delete &flow;
    // The controller outlives the flow. A hook left behind would call into deleted objects at the
    // next recording.
    EXPECT_TRUE(controller.beforeRecording == nullptr);
    EXPECT_TRUE(controller.tryItHook == nullptr);
    EXPECT_FALSE(session);
    EXPECT_TRUE(eventually([&] { return player.expired(); }));
    // The dictation belongs to the controller, so it runs to its end without the flow and still
    // reaches the history.
    keyUp();
    ASSERT_TRUE(eventually([&] { return controller.dictationState() == IndicatorState::idle; }));
    EXPECT_EQ(controller.history().size(), 1);
}

TEST_F(Flow, ATitleTooLongForTheWidthWrapsWithItsHighlight) {
    begin({{"appLanguage", "ko"}, {"language", "ko"}});
    OnboardingFlow& flow = openFirstRun();
    // Too narrow for the Korean headline on one line.
    flow.resize(320, 560);
    settle();
    const AppLocalizations& korean = lookupAppLocalizations(Locale{"ko"});
    Text* title = find<OnboardingHeadline>("onb.headline")->titleText();
    EXPECT_EQ(title->text(), korean.hiIAmTovrin());
    EXPECT_EQ(title->highlighted(), korean.appName());
    // The right edge is measured in the flow's coordinates, so an indented title that sticks out
    // is caught as well.
    EXPECT_LE(title->mapTo(&flow, QPoint(title->width(), 0)).x(), flow.width());
    // The one pixel allows for rounding in the line height.
    EXPECT_GE(title->height(), 2 * displayStyle(darkPalette).linePixels() - 1) << "two lines, none cut";
}

TEST_F(Flow, NarrowWindowsStackTheHeaderAndShrinkTheBackButton) {
    begin();
    OnboardingFlow& flow = openFirstRun();
    click("onb.next");
    flow.resize(320, 600);
    settle();
    // Both kinds of back button exist at once under the same name, and the width decides which is
    // visible. A search by name alone can't tell them apart, hence the class names below.
    auto backs = window.findChildren<QAbstractButton*>("onb.back");
    ASSERT_EQ(backs.size(), 2);
    const auto shown = [&] {
        QStringList kinds;
        for (QAbstractButton* back : window.findChildren<QAbstractButton*>("onb.back")) {
            if (back->isVisible())
                kinds << back->metaObject()->className();
        }
        return kinds;
    };
    EXPECT_EQ(shown(), QStringList{"tovrin::IconActionButton"});
    auto* dots = find<StepDots>("onb.dots");
    auto* picker = find<LanguagePicker>("onb.lang");
    // Qt's y grows downwards, so the larger value is the lower one.
    EXPECT_GT(dots->mapTo(&flow, QPoint()).y(), picker->mapTo(&flow, QPoint()).y())
        << "the dots go underneath";
    flow.resize(700, 600);
    settle();
    EXPECT_EQ(shown(), QStringList{"tovrin::SecondaryButton"});
    // With room enough they share a row again: a point 2 pixels down the dots and one 16 pixels
    // down the picker must lie less than 4 pixels apart in height. The pointers from the narrow
    // layout are still used, so the widgets must be moved and not rebuilt.
    EXPECT_LT(std::abs(dots->mapTo(&flow, QPoint(0, 2)).y() - picker->mapTo(&flow, QPoint(0, 16)).y()), 4);
}

} // namespace
} // namespace tovrin::test
