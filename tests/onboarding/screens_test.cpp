// Every step and phase, in both palettes and in English and Korean: nothing may stand outside the window.
// With TOVRIN_SCREENSHOTS set to a folder, the pictures are also written there.
#include "tests/onboarding/onboarding_fixture.h"
#include "tests/support/cloud_peer.h"

#include "app/onboarding/keyboard_guide.h"
#include "app/onboarding/onboarding_parts.h"
#include "app/ui/app_style.h"

#include <QDir>
#include <QStyleFactory>

namespace tovrin::test {
namespace {

// Adds to the fixture the program's look, a manual clock for animations and two layout checks,
// which shoot() runs on every picture.
struct Screens : OnboardingTest {
    /// The program's own style and font, as its windows have them, and back to the tests' afterwards.
    void SetUp() override {
        // The base goes first here and in TearDown, so the screens are already deleted when the
        // style and font under them are changed back.
        OnboardingTest::SetUp();
        installAppLook(darkPalette);
    }

    void TearDown() override {
        OnboardingTest::TearDown();
        // Style and font belong to the whole application, so without this they would carry over
        // into later tests in the same process.
        QApplication::setStyle(QStyleFactory::create("Fusion"));
        QApplication::setFont(testFont);
    }

    /// The widgets whose rectangle leaves the window's, by element key or class.
    QStringList outside(QWidget& root) const {
        QStringList found;
        const QRect bounds = root.rect();
        for (QWidget* child : root.findChildren<QWidget*>()) {
            // Asks whether the child would show if the root did, so hidden pages are skipped even
            // when the root itself is not on screen.
            if (!child->isVisibleTo(&root) || child->inherits("QScrollBar") ||
                child->parentWidget() == nullptr)
                continue;
            // What scrolls is cut by its viewport, not the window.
            if (child->parentWidget()->objectName() == "qt_scrollarea_viewport")
                continue;
            // Looks through all ancestors up to the root, because a label deep inside scrolled
            // content may rightly lie beyond the window too.
            bool scrolled = false;
            for (QWidget* up = child->parentWidget(); up && up != &root; up = up->parentWidget())
                scrolled = scrolled || up->objectName() == "qt_scrollarea_viewport";
            if (scrolled)
                continue;
            // The child's rectangle is moved into the root's coordinates first; its own geometry
            // is relative to its parent and could not be compared with the bounds.
            const QRect at(child->mapTo(&root, QPoint()), child->size());
            if (!bounds.contains(at))
                found << (child->objectName().isEmpty() ? child->metaObject()->className()
                                                        : child->objectName());
        }
        return found;
    }

    /// The widgets that are cut by their parent or were given less height than they need, such as a
    /// notice cut at its foot. What scrolls is left out.
    static QStringList squeezed(QWidget& root) {
        QStringList found;
        for (QWidget* child : root.findChildren<QWidget*>()) {
            QWidget* parent = child->parentWidget();
            // Just the direct content of a viewport is skipped. Unlike in outside(), widgets
            // deeper in it are checked, as each is compared with its own parent and not with the
            // window.
            if (!child->isVisibleTo(&root) || !parent || parent->objectName() == "qt_scrollarea_viewport")
                continue;
            // The geometry is in the parent's coordinates: a child at y 90 with height 20 in a
            // parent 100 high is cut. The minimum height is 0 unless one was set, so the first
            // half speaks for widgets that have one.
            if (child->height() < child->minimumHeight() || !parent->rect().contains(child->geometry()))
                found << (child->objectName().isEmpty() ? child->metaObject()->className()
                                                        : child->objectName());
        }
        return found;
    }

    // The order matters: settling lets pending layout and new animations begin, the clock then
    // carries them through, and the second settle applies their last frame before anything is
    // measured.
    void shoot(QWidget& root, const QString& name) {
        settle();
        // Entrances and transitions run to their end.
        motion.advance(300ms);
        settle();
        EXPECT_THAT(outside(root), IsEmpty()) << name.toStdString();
        EXPECT_THAT(squeezed(root), IsEmpty()) << name.toStdString();
        const QString folder = qEnvironmentVariable("TOVRIN_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        root.grab().save(folder + "/" + name + ".png");
    }

    // The settings are waited for first. The listener from begin() then sets the window's
    // language, and the settle at the end lays the texts out again.
    void setAppearance(const QString& language, bool dark) {
        await(controller.applySettings(controller.settings().copyWith([&](Settings& next) {
            next.appLanguage = language;
            next.language = language;
        })));
        setPaletteScope(window, dark ? darkPalette : lightPalette);
        settle();
    }

    // Taken when the fixture is built, which is before SetUp installs the program's font.
    const QFont testFont = QApplication::font();
    // Declared before motionClock, which refers to it and so has to be built after it and
    // destroyed first. It is separate from the fixture's clock, so finishing an animation does not
    // move a dictation's timers.
    ManualClock motion;
    ScopedAnimationClock motionClock{motion};
};

TEST_F(Screens, EveryStepAndPhaseFitsTheWindow) {
    // One controller serves all six passes, so each pass has to leave it idle and the window at
    // its starting size.
    begin({{"engine", {{"refine", "noop"}}}});
    pasteIntoMemo();
    for (const QString language : {"en", "de", "ko"}) {
        for (const bool dark : {true, false}) {
            const QString tag = language + (dark ? "-dark" : "-light");
            setAppearance(language, dark);
            OnboardingFlow& flow = openFirstRun();
            // Named outright, as the flow opens at the stored resume point, which an earlier pass
            // may have moved.
            flow.goTo(OnboardingStep::welcome);
            shoot(window, tag + "-1-welcome");
            auto* picker = find<LanguagePicker>("onb.lang");
            picker->openMenu();
            // The menu is measured as a root of its own, with the window's picture already taken.
            shoot(*picker->menu(), tag + "-0-language-menu");
            picker->menu()->close();
            flow.goTo(OnboardingStep::practice);
            shoot(window, tag + "-2-practice-ready");
            // Far below the quiet speech of the other tests. The 150 + 1500 ms that follow are
            // past the 1500 ms after which the silent-microphone hint appears.
            audio.dbfs = -200;
            keyDown();
            clock.advance(150ms);
            clock.advance(1500ms);
            shoot(window, tag + "-3-practice-mic-silent");
            audio.dbfs = -20;
            clock.advance(100ms);
            controller.tryItTranscript.set(TryItTranscript{"the quick brown", true});
            // Puts the looping picture of the key at a fixed moment, so that the screenshot does
            // not depend on when it is taken.
            flow.tryItPanel()->keyLocator()->setLoopTime(2.0);
            shoot(window, tag + "-4-practice-listening");
            // A fresh gate for each pass, since the last one is already complete and would let
            // recognition through at once.
            whisper->gate = SharedResult<>();
            keyUp();
            // The working status appears 400 ms after the release, and the closed gate keeps it
            // there for the picture.
            clock.advance(400ms);
            shoot(window, tag + "-5-practice-working");
            whisper->gate->complete();
            ASSERT_TRUE(eventually([&] {
                clock.advance(100ms);
                return flow.tryItPanel()->session().phase() == TryPhase::success;
            }));
            shoot(window, tag + "-6-practice-success");
            keyDown();
            // Too short to count, which gives the failure screen without a change of settings.
            keyUp(100ms);
            ASSERT_TRUE(eventually([&] {
                clock.advance(100ms);
                return flow.tryItPanel()->session().phase() == TryPhase::failure;
            }));
            shoot(window, tag + "-7-practice-failure");
            // The flow alone is narrowed while the window stays wide, so from here on the flow is
            // the root that is measured.
            flow.resize(320, 560);
            shoot(flow, tag + "-8-practice-narrow");
            flow.goTo(OnboardingStep::welcome);
            shoot(flow, tag + "-9-welcome-narrow");
            // The flow has to go before the next one opens: the host's paste finds the memo by its
            // key in the window and could otherwise fill the old one.
            delete &flow;
            // openFlow() takes the flow's size from the window.
            window.resize(760, 520);
        }
    }
}

TEST_F(Screens, APolishedSuccessWithWhatWasSaidFits) {
    HttpPeer openAi;
    openAi.on(
        "POST /chat/completions",
        chatReply("The quick brown fox jumps over the lazy dog, and then it <b>runs</b> away & hides."));
    const ScopedEnvironment openAiAtHome("TOVRIN_OPENAI_BASE_URL", openAi.url());
    keychain.items[apiKeyStorageKey(ApiProvider::openai)] = "sk-test";
    begin({{"aiConsent", "granted"}, {"engine", {{"refine", "openai"}}}});
    // Long enough to wrap in the comparison line, the case in which a notice or the memo could
    // lose its height.
    whisper->transcript =
        "the quick brown fox jumps over the lazy dog and then it runs away and hides behind the "
        "old barn where nobody can find it <b>again</b>";
    pasteIntoMemo();
    for (const QString language : {"en", "ko"}) {
        for (const bool dark : {true, false}) {
            setAppearance(language, dark);
            OnboardingFlow& flow = openFirstRun();
            flow.goTo(OnboardingStep::practice);
            // The level is set before the key goes down, or the attempt would count as silence and
            // the wait for success would fail.
            audio.dbfs = -20;
            keyDown();
            keyUp();
            ASSERT_TRUE(eventually([&] {
                clock.advance(100ms);
                return flow.tryItPanel()->session().phase() == TryPhase::success;
            }));
            shoot(window, language + (dark ? "-dark" : "-light") + "-6-practice-polished");
            delete &flow;
        }
    }
}

TEST_F(Screens, ThePhoneGuidesFiveStillsFit) {
    begin();
    for (const QString language : {"en", "ko"}) {
        for (const bool dark : {true, false}) {
            setAppearance(language, dark);
            auto* guide = new KeyboardGuide(KbGuidePlatform::ios, &window);
            guide->resize(360, 492);
            guide->show();
            window.show();
            // The stills count from 0 and the pictures from 1.
            for (std::size_t still = 0; still < KbGuideScript::stillTimes.size(); ++still) {
                guide->animation()->showAt(KbGuideScript::stillTimes[still]);
                shoot(*guide,
                      QString("phone-%1-%2-%3").arg(language, dark ? "dark" : "light").arg(still + 1));
            }
            // The guide is a child of the window, so without this the guides of all four looks
            // would pile up there.
            delete guide;
        }
    }
}

} // namespace
} // namespace tovrin::test
