/*
 * Checks which view the root puts up for given settings (the consent question, the first run or
 * the shell) and how language and appearance changes reach it while it runs. A test writes
 * settings and starts controller and menu through `startAll`, acts on widgets, the menu or the
 * controller, then compares live settings, the saved file and `homeView()`. Replaced widgets are
 * held in a `QPointer`, which turns null on deletion, so `settle()` comes before such a check.
 * Palette glides run on the fixture's manual clock and stand still until a test advances it.
 */
#include "app/l10n/localizations.h"
#include "app/pages/ai_consent_dialog.h"
#include "app/platform/configuration.h"
#include "app/shell/section_rail.h"
#include "app/ui/dialog.h"
#include "app/ui/shell_frame.h"
#include "app/ui/toast.h"
#include "tests/shell/shell_fixture.h"

#include <QApplication>
#include <QBoxLayout>

namespace tovrin::test {
namespace {

using Home = RootApp::Home;

// Calls `showRoot` without `startAll`, so the controller has not started and no settings are
// loaded. `home()` already says shell at this point, yet the shell has no rail; code that reaches
// for `rail()` this early gets null.
TEST_F(ShellTest, UntilTheSettingsLoadTheWindowIsDarkAndShowsOnlyTheRing) {
    showRoot();
    EXPECT_EQ(root->home(), Home::shell);
    ASSERT_NE(root->shell(), nullptr);
    EXPECT_TRUE(root->shell()->loadingRing()->isVisible());
    EXPECT_EQ(root->shell()->rail(), nullptr);
    EXPECT_EQ(root->shownPalette(), darkPalette);
    EXPECT_EQ(root->appearance(), "dark");
}

struct GateCase {
    // Becomes the end of the test's name through the generator below, so it must be unique and
    // hold just letters, digits and underscores.
    const char* name;
    Json settings;
    Home home;
};

// Joins the fixture with googletest's parameter access: `ShellTest` brings the test base class,
// and the interface adds `GetParam()`.
class GateTest : public ShellTest, public testing::WithParamInterface<GateCase> {};

TEST_P(GateTest, ShowsWhatTheSettingsCallFor) {
    startAll(GetParam().settings);
    EXPECT_EQ(root->home(), GetParam().home);
    // Object names of the view for each `Home` value used in the cases. `at` throws for a value
    // that is not listed, so a new kind of home needs an entry here too.
    const std::map<Home, QString> keys{
        {Home::shell, "shell"}, {Home::consent, "aiConsent"}, {Home::onboarding, "onboarding"}};
    QWidget* shown = root->homeView();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->objectName(), keys.at(GetParam().home));
    EXPECT_TRUE(shown->isVisible());
    // The ring and the rail belong to the shell, so they are looked at just when the shell is the
    // view on top.
    if (GetParam().home == Home::shell) {
        EXPECT_FALSE(root->shell()->loadingRing()->isVisible());
        EXPECT_NE(find("nav.dictation"), nullptr);
    }
}

// Consent is decided before the first run: with `onboardingDone` true but no answer, the question
// still comes up. Either answer, granted or declined, lets the start go on, and a value such as
// "maybe" is treated as no answer. The shell needs both an answer and a finished first run, as in
// the last case.
INSTANTIATE_TEST_SUITE_P(
    Settings, GateTest,
    testing::Values(GateCase{"firstStart", Json::object(), Home::consent},
                    GateCase{"declinedButNotOnboarded", {{"aiConsent", "declined"}}, Home::onboarding},
                    GateCase{"grantedButNotOnboarded", {{"aiConsent", "granted"}}, Home::onboarding},
                    GateCase{"onboardedWithoutConsent", {{"onboardingDone", true}}, Home::consent},
                    GateCase{"unknownConsentCountsAsUnasked",
                             {{"aiConsent", "maybe"}, {"onboardingDone", true}},
                             Home::consent},
                    GateCase{"done", {{"aiConsent", "declined"}, {"onboardingDone", true}}, Home::shell}),
    [](const testing::TestParamInfo<GateCase>& info) { return info.param.name; });

TEST_F(ShellTest, AFirstStartGoesFromTheQuestionThroughTheFirstRunToTheShell) {
    startAll(Json::object());
    QPointer<QWidget> question = root->homeView();
    click("aiConsent.decline");
    // The answer is kept as it is, so that the question does not come back.
    EXPECT_EQ(controller.settings().aiConsent, "declined");
    EXPECT_EQ(root->home(), Home::onboarding);
    settle();
    // Null means that the question was really deleted. A dialog that was just hidden would still
    // be pointed to here.
    EXPECT_TRUE(question.isNull());
    EXPECT_EQ(savedSettings()["aiConsent"], "declined");

    click("onb.keyboardStart");
    ASSERT_TRUE(eventually([&] { return root->home() == Home::shell; }));
    EXPECT_TRUE(controller.settings().onboardingDone);
    // Applies the settings unchanged to have something to await, so that the file is read after
    // this round of saving and not while an earlier one may still be under way.
    await(controller.applySettings(controller.settings()));
    EXPECT_EQ(savedSettings()["onboardingDone"], true);
    EXPECT_FALSE(savedSettings().contains("resumeAt"));
    EXPECT_NE(find("nav.dictation"), nullptr);
}

// During a replay the view on top cannot be told from the settings: `onboardingDone` stays true
// while the first run is shown. A controller notification that chose the view from the settings
// alone would close the replay under the user.
TEST_F(ShellTest, TheAboutPageReplaysTheFirstRunOverTheShellAndComesBack) {
    startAll({{"aiConsent", "declined"}, {"onboardingDone", true}});
    click("nav.about");
    finishAnimations();
    click("about.replay");
    ASSERT_NE(root->homeView(), nullptr);
    EXPECT_EQ(root->homeView()->objectName(), "onboarding");
    // A notification of the controller leaves the replay where it is.
    await(controller.applySettings(controller.settings()));
    settle();
    EXPECT_EQ(root->homeView()->objectName(), "onboarding");

    click("onb.close");
    ASSERT_TRUE(eventually([&] { return root->homeView() == root->shell(); }));
    EXPECT_TRUE(controller.settings().onboardingDone);
    EXPECT_FALSE(controller.settings().resumeAt.has_value()) << "a replay keeps no resume point";
}

TEST_F(ShellTest, ALanguageChosenInTheReplayKeepsItOpenAndTheShellComesBackNewBelowIt) {
    startAll(pastFirstRun());
    click("nav.about");
    finishAnimations();
    click("about.replay");
    // The two pointers are expected to end differently: the replay must live through the language
    // change, while the shell below it must be deleted and built anew.
    const QPointer<QWidget> replay = root->homeView();
    ASSERT_EQ(replay->objectName(), "onboarding");
    const QPointer<MainShell> shell = root->shell();

    auto* picker = find<QAbstractButton>("onb.lang");
    ASSERT_NE(picker, nullptr);
    QTest::mouseClick(picker, Qt::LeftButton, {}, picker->rect().center());
    // The menu entry is found by object name and triggered directly. `trigger()` does not close
    // the popup that the click opened, so the popup is closed by hand below.
    QAction* korean = root->findChild<QAction*>("onb.lang.ko");
    ASSERT_NE(korean, nullptr);
    korean->trigger();
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    settle();

    EXPECT_EQ(controller.settings().appLanguage, "ko");
    EXPECT_EQ(root->windowTitle(), "토브린");
    EXPECT_EQ(root->homeView(), replay.data()) << "the replay stays where it was";
    // Compared with the Korean table and not with a literal, so a reworded translation does not
    // break the test.
    EXPECT_EQ(find<QAbstractButton>("onb.next")->text(), lookupAppLocalizations(Locale{"ko"}).getStarted());
    EXPECT_TRUE(shell.isNull());

    click("onb.close");
    ASSERT_TRUE(eventually([&] { return root->homeView() == root->shell(); }));
    // The old shell stood at about when the replay began. The new one does not take that over and
    // begins at dictation.
    EXPECT_EQ(root->shell()->currentSection(), NavSection::dictation);
    EXPECT_EQ(find<NavRailItem>("nav.history")->accessibleName(), "기록");
}

TEST_F(ShellTest, TheFirstRunGoesOnInANewLanguageAndTheQuestionIsAskedInIt) {
    startAll({{"appLanguage", "en"}});
    EXPECT_EQ(find<QAbstractButton>("aiConsent.agree")->text(), "Agree and continue");
    // The language comes from the menu bar this time, so the change reaches the window by way of
    // the controller and not from a widget inside it.
    await(menu.onMenuAction("lang.de"));
    settle();
    EXPECT_EQ(root->home(), Home::consent);
    EXPECT_EQ(find<QAbstractButton>("aiConsent.agree")->text(),
              lookupAppLocalizations(Locale{"de"}).agreeContinue());

    click("aiConsent.decline");
    ASSERT_EQ(root->home(), Home::onboarding);
    // Taken before the change, to show that the same first-run widget goes on with new texts. A
    // rebuilt one would have another address and could lose the practice page.
    const QPointer<QWidget> flow = root->homeView();
    click("onb.next");
    ASSERT_NE(find("onb.page.practice"), nullptr);
    await(menu.onMenuAction("lang.ko"));
    settle();
    EXPECT_EQ(root->homeView(), flow.data()) << "the practice goes on where it is";
    EXPECT_NE(find("onb.page.practice"), nullptr);
    EXPECT_EQ(find<QAbstractButton>("onb.next")->text(), lookupAppLocalizations(Locale{"ko"}).done());
}

TEST_F(ShellTest, AgreeingKeepsGrantedAndASecondAgreeChangesNothing) {
    startAll({{"onboardingDone", true}});
    QPointer<AiConsentDialog> dialog = find<AiConsentDialog>("aiConsent");
    QWidget* agree = find("aiConsent.agree");
    ASSERT_NE(agree, nullptr);
    // Sent without the fixture's `click`, because that one settles afterwards and could let the
    // dialog be deleted before the second answer.
    QTest::mouseClick(agree, Qt::LeftButton, {}, agree->rect().center());
    // A second press before the dialog has gone.
    ASSERT_FALSE(dialog.isNull());
    dialog->choose(true);
    settle();
    EXPECT_EQ(controller.settings().aiConsent, "granted");
    EXPECT_EQ(savedSettings()["aiConsent"], "granted");
    EXPECT_EQ(root->home(), Home::shell);
    EXPECT_TRUE(dialog.isNull());
}

// Space is what a Qt button takes as a press, so the test goes through the button's own key
// handling and not through `choose`.
TEST_F(ShellTest, TheConsentButtonsWorkFromTheKeyboard) {
    startAll(Json::object());
    QWidget* agree = find("aiConsent.agree");
    ASSERT_NE(agree, nullptr);
    EXPECT_EQ(find<QAbstractButton>("aiConsent.privacy")->accessibleName(), "Privacy Policy");
    agree->setFocus(Qt::TabFocusReason);
    QTest::keyClick(agree, Qt::Key_Space);
    settle();
    EXPECT_EQ(controller.settings().aiConsent, "granted");
}

TEST_F(ShellTest, ThePrivacyLinkOpensThePageInTheLanguageShown) {
    const QString opened = scratchPath("opened");
    // Stands in for the system's link opener: the script writes its first argument to a file.
    // `printf '%s'` adds no line break, so the file can be compared with the address byte for
    // byte.
    const QString bin =
        QFileInfo(writeScript("bin/xdg-open", "printf '%s' \"$1\" > '" + opened + "'")).path();
    // Put in front of the old value, so that the script is found first while other programs can
    // still be found.
    const ScopedEnvironment path("PATH", bin + ":" + qEnvironmentVariable("PATH"));
    startAll({{"appLanguage", "zh"}});
    click("aiConsent.privacy");
    ASSERT_TRUE(eventually([&] { return QFile::exists(opened); }));
    EXPECT_EQ(readFile(opened), (configuration::privacyPageBase() + "zh-Hans").toUtf8());
    // Reading the page is no answer.
    EXPECT_EQ(root->home(), Home::consent);
}

TEST(PrivacyPage, TakesTheLanguageBeforeTheRegion) {
    // `std::nullopt` leaves the variable unset, so that a value from the developer's own
    // environment cannot change the base.
    const ScopedEnvironment builtIn("TOVRIN_PRIVACY_URL", std::nullopt);
    const QString base = configuration::privacyPageBase();
    EXPECT_TRUE(base.endsWith("/app-privacy/")) << base.toStdString();
    // The part before the separator decides, and both `_` and `-` separate: `zh_TW` is read as
    // `zh` and gives `zh-Hans`, `fr-CA` gives `fr`. Portuguese leads to `pt-BR` whatever the
    // region, and a language without a page, such as `nl`, gets `en`.
    const std::vector<std::pair<QString, QString>> cases{
        {"ko", "ko"},         {"en", "en"},       {"ja", "ja"},    {"zh", "zh-Hans"},
        {"zh_TW", "zh-Hans"}, {"de", "de"},       {"fr-CA", "fr"}, {"es", "es"},
        {"pt", "pt-BR"},      {"pt_PT", "pt-BR"}, {"nl", "en"},    {"", "en"},
    };
    for (const auto& [locale, code] : cases)
        EXPECT_EQ(privacyPageUrl(locale), base + code) << locale.toStdString();
}

TEST_F(ShellTest, ALanguageChangeBuildsTheWindowAgainAndOtherChangesDoNot) {
    startAll(pastFirstRun({{"appLanguage", "ko"}}));
    EXPECT_EQ(root->windowTitle(), "토브린");
    EXPECT_EQ(root->findChild<NavRailItem*>("nav.history")->accessibleName(), "기록");
    // Read after the start and used as a base, so the test does not depend on how many builds the
    // start itself takes.
    const int builds = root->builds();
    QPointer<MainShell> shell = root->shell();

    await(controller.applySettings(controller.settings().copyWith([](Settings& s) { s.holdKeyCode = 58; })));
    settle();
    EXPECT_EQ(root->builds(), builds);
    EXPECT_EQ(root->shell(), shell.data());

    // Moves away from dictation first. Otherwise the section check at the end could not tell a new
    // shell from one that kept its place.
    root->shell()->selectSection(NavSection::about);
    await(
        controller.applySettings(controller.settings().copyWith([](Settings& s) { s.appLanguage = "en"; })));
    // The new window is there as soon as the apply has been awaited. The old shell is checked
    // after `settle()`, since it is deleted later than it is replaced.
    EXPECT_EQ(root->builds(), builds + 1);
    EXPECT_EQ(root->windowTitle(), "Tovrin");
    EXPECT_EQ(currentLocalizations().localeName(), "en");
    settle();
    EXPECT_TRUE(shell.isNull());
    EXPECT_EQ(root->shell()->currentSection(), NavSection::dictation);
    EXPECT_EQ(find<NavRailItem>("nav.history")->accessibleName(), "History");
    EXPECT_EQ(find<NavRailItem>("nav.dictation")->text(), "Dictation");
}

TEST_F(ShellTest, TheAppearanceGlidesToItsPaletteAndUnknownOnesAreDark) {
    startAll(pastFirstRun());
    EXPECT_EQ(root->shownPalette(), darkPalette);
    await(controller.applySettings(
        controller.settings().copyWith([](Settings& s) { s.appearance = "light"; })));
    EXPECT_TRUE(root->paletteMoving());
    // Four frames in, on the ease-out curve of every component.
    frames.advance(64ms);
    // A full glide takes 150 ms, so 64 ms is about 0.43 of the time. That share goes through the
    // easing curve first and then mixes the two palettes.
    EXPECT_EQ(root->shownPalette(), darkPalette.lerp(lightPalette, easeOut(64.0 / 150)));
    finishAnimations();
    EXPECT_FALSE(root->paletteMoving());
    EXPECT_EQ(root->shownPalette(), lightPalette);
    EXPECT_EQ(AppPalette::of(find("nav.dictation")), lightPalette);

    // Starts from light, so that falling back to dark is a visible change and not just the palette
    // that was there before.
    await(controller.applySettings(
        controller.settings().copyWith([](Settings& s) { s.appearance = "sepia"; })));
    finishAnimations();
    EXPECT_EQ(root->brightness(), Brightness::dark);
    EXPECT_EQ(AppPalette::of(find("nav.dictation")), darkPalette);

    await(controller.applySettings(
        controller.settings().copyWith([](Settings& s) { s.appearance = "system"; })));
    finishAnimations();
    // The expected value is asked from the system, because the machine that runs the test may
    // prefer either.
    EXPECT_EQ(root->brightness(), systemPrefersDark() ? Brightness::dark : Brightness::light);
}

TEST_F(ShellTest, ToastsAndDialogsTakeTheAppearanceInTheHostsWindowToo) {
    startAll(pastFirstRun());
    // As the program runs: the root view inside a window that the host owns.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout makes `window` the parent of the root, while the fixture's `unique_ptr` still
    // owns it. The root must therefore leave the window before `window` is destroyed at the end of
    // the test, or it would be deleted twice.
    layout->addWidget(root.get());
    window.resize(880, 600);
    window.show();
    settle();
    QWidget* page = find("nav.dictation");
    // Opened from a widget inside the root, while the top-level window is a plain `QWidget`. The
    // toast and the dialog must get the root's palette even so.
    showToast(page, "Saved");
    ASSERT_NE(currentToast(), nullptr);
    EXPECT_EQ(AppPalette::of(currentToast()), darkPalette);
    ModalDialog* dialog = ModalDialog::open(page, new QWidget, 400, 24);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(AppPalette::of(dialog->card()), darkPalette);
    dialog->finish(std::nullopt);
    settle();

    await(controller.applySettings(
        controller.settings().copyWith([](Settings& s) { s.appearance = "light"; })));
    finishAnimations();
    showToast(find("nav.dictation"), "Saved");
    ASSERT_NE(currentToast(), nullptr);
    EXPECT_EQ(AppPalette::of(currentToast()), lightPalette);
    // The fixture takes the root down itself.
    root->setParent(nullptr);
}

TEST_F(ShellTest, TheSystemAppearanceIsFollowedWhileTheProgramRuns) {
    // The application palette is shared by the whole process, so it is kept here and put back at
    // the end for the tests that follow.
    const QPalette original = QGuiApplication::palette();
    QPalette light = original;
    light.setColor(QPalette::Window, Qt::white);
    light.setColor(QPalette::WindowText, Qt::black);
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    // Set before the start, so that the first brightness is worked out from the light palette
    // whatever the desktop uses.
    QApplication::setPalette(light);
    startAll(pastFirstRun({{"appearance", "system"}}));
    EXPECT_EQ(root->brightness(), Brightness::light);
    const int builds = root->builds();

    QApplication::setPalette(dark);
    settle();
    finishAnimations();
    EXPECT_EQ(root->brightness(), Brightness::dark);
    EXPECT_EQ(AppPalette::of(find("nav.dictation")), darkPalette);
    // Only the colours change; the screens stay.
    EXPECT_EQ(root->builds(), builds);

    // A fixed appearance does not follow.
    await(controller.applySettings(
        controller.settings().copyWith([](Settings& s) { s.appearance = "light"; })));
    // The application palette is still dark from the step above. Going to light first makes the
    // next line a real change to dark, which a root that still followed the system would take up.
    QApplication::setPalette(light);
    QApplication::setPalette(dark);
    settle();
    finishAnimations();
    EXPECT_EQ(root->brightness(), Brightness::light);
    QApplication::setPalette(original);
}

TEST_F(ShellTest, WithReducedMotionTheAppearanceChangesAtOnce) {
    // Set before the start and cleared at the end, since it is not part of the fixture and would
    // otherwise reach later tests.
    setReducedMotion(true);
    startAll(pastFirstRun());
    await(controller.applySettings(
        controller.settings().copyWith([](Settings& s) { s.appearance = "light"; })));
    // No frame is advanced before this, so the light palette must come from the change itself and
    // not from a glide that has run out.
    EXPECT_FALSE(root->paletteMoving());
    EXPECT_EQ(root->shownPalette(), lightPalette);
    setReducedMotion(false);
}

TEST(AppTheme, JapaneseAndChineseReadHanInTheirOwnFaces) {
    // Japanese and Chinese share code points for Han characters, so the first family in the list
    // that has the character decides which shape is drawn. That is why the order is compared and
    // not just the presence of the faces.
    EXPECT_EQ(appFontFamiliesFor({AppLanguage::ja}).mid(0, 4),
              (QStringList{"Hiragino Sans", "Noto Sans CJK JP", "Yu Gothic UI", "Pretendard"}));
    EXPECT_EQ(appFontFamiliesFor({AppLanguage::zh}).mid(0, 4),
              (QStringList{"PingFang SC", "Noto Sans CJK SC", "Microsoft YaHei UI", "Pretendard"}));
    for (const AppLanguage language : {AppLanguage::ko, AppLanguage::en, AppLanguage::de})
        EXPECT_EQ(appFontFamiliesFor({language}).value(0), "Pretendard");
    EXPECT_EQ(cjkFontFallback("ko"), std::nullopt);
}

TEST_F(ShellTest, TheWindowTakesTheLanguagesFont) {
    startAll(pastFirstRun({{"appLanguage", "ja"}}));
    EXPECT_EQ(root->font().families().value(0), "Hiragino Sans");
    // The entry is checked beside the root, to show that the font reaches widgets deep in the
    // window.
    EXPECT_EQ(find("nav.dictation")->font().families().value(0), "Hiragino Sans");
}

} // namespace
} // namespace tovrin::test
