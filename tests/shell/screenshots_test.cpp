// Not a test: pictures of the shell's screens for a person to look at. Run with
// --gtest_also_run_disabled_tests and TOVRIN_SHOTS set to a folder.
#include "app/ui/app_style.h"
#include "tests/shell/shell_fixture.h"

#include <QDir>

namespace tovrin::test {
namespace {

struct Shot {
    const char* name;
    Json settings;
    std::optional<NavSection> section;
};

TEST_F(ShellTest, DISABLED_Screenshots) {
    const QString folder = qEnvironmentVariable("TOVRIN_SHOTS");
    ASSERT_FALSE(folder.isEmpty());
    QDir().mkpath(folder);
    // As the program draws them: its style, its scroll bars and menus.
    installAppLook(darkPalette);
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
                    if (qEnvironmentVariableIsSet("TOVRIN_SHOTS_DEBUG"))
                        for (QWidget* w : root->homeView()->findChildren<QWidget*>())
                            if (w->isVisibleTo(root.get()))
                                qInfo() << w->metaObject()->className() << w->objectName() << w->geometry();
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
