// Not a check: with TOVRIN_SCREENSHOTS set to a folder, pictures of the shell's screens there, for a
// person to look at.
#include "app/ui/app_style.h"
#include "tests/shell/shell_fixture.h"

#include <QApplication>
#include <QDir>
#include <QStyleFactory>

namespace tovrin::test {
namespace {

struct Shot {
    const char* name;
    Json settings;
    std::optional<NavSection> section;
};

struct ShellScreenshots : ShellTest {
    /// As the program draws them: its style, its scroll bars and menus; and back to the tests' look after.
    void SetUp() override {
        ShellTest::SetUp();
        if (qEnvironmentVariable("TOVRIN_SCREENSHOTS").isEmpty())
            GTEST_SKIP() << "TOVRIN_SCREENSHOTS names no folder";
        installAppLook(darkPalette);
    }

    void TearDown() override {
        ShellTest::TearDown();
        QApplication::setStyle(QStyleFactory::create("Fusion"));
        QApplication::setFont(testFont);
    }

    const QFont testFont = QApplication::font();
};

TEST_F(ShellScreenshots, OfEveryScreen) {
    const QString folder = qEnvironmentVariable("TOVRIN_SCREENSHOTS");
    QDir().mkpath(folder);
    const std::vector<Shot> shots{
        {"consent", Json::object(), {}},
        {"onboarding", {{"aiConsent", "granted"}}, {}},
        {"practice", {{"aiConsent", "granted"}}, {}},
        {"shell", pastFirstRun(), NavSection::dictation},
        {"messages", pastFirstRun(), NavSection::messages},
        {"calls", pastFirstRun(), NavSection::calls},
        {"history", pastFirstRun(), NavSection::history},
        {"about", pastFirstRun(), NavSection::about},
    };
    bool started = false;
    for (const Shot& shot : shots) {
        for (const char* language : {"en", "de", "ko"}) {
            for (const char* appearance : {"dark", "light"}) {
                Json settings = shot.settings;
                settings["appLanguage"] = language;
                settings["appearance"] = appearance;
                if (!started) {
                    startAll(settings);
                    started = true;
                } else {
                    Settings next = settingsFromJson(settings, controller.settings());
                    await(controller.applySettings(next));
                }
                settle();
                if (shot.section)
                    root->shell()->selectSection(*shot.section);
                // The first run goes on through a change of language, so it is led on only once.
                if (QString(shot.name) == "practice" && find("onb.page.practice") == nullptr)
                    click("onb.next");
                finishAnimations();
                settle();
                for (const QSize size : {QSize(760, 520), QSize(880, 600), QSize(1200, 800)}) {
                    root->resize(size);
                    settle();
                    root->grab().save(QString("%1/%2-%3-%4-%5.png")
                                          .arg(folder, shot.name, language, appearance)
                                          .arg(size.width()));
                }
            }
        }
    }
}

} // namespace
} // namespace tovrin::test
