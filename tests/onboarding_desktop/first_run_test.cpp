// A newcomer's first minutes with the real program on the virtual desktop: the question, the welcome,
// a practice dictation of a human recording, the end of the first run and a restart into the main window.
#include "app/platform/child_process.h"
#include "app/platform/folders.h"
#include "tests/support/desktop/desktop.h"
#include "tests/support/support.h"
#include "toolkit/files.h"

#include <QProcess>
#include <QScopeGuard>

namespace tovrin::test {
namespace {

struct Tovrin : QProcess {
    Tovrin() {
        setProcessChannelMode(QProcess::SeparateChannels);
        start(TOVRIN_PROGRAM, {});
    }
    ~Tovrin() override {
        terminate();
        if (!waitForFinished(10000))
            kill();
        waitForFinished();
    }

    bool showsItsWindow() const { return hasWindowInFront(processId()); }

    /// Until a line with the text has been printed.
    bool prints(const QString& text) {
        return eventually([&] {
            printed += QString::fromUtf8(readAllStandardError());
            return printed.contains(text);
        });
    }

    QString printed;
};

/// A click at a point of the active window, from its bottom-right corner.
void clickFromBottomRight(int right, int bottom) {
    const QStringList geometry =
        QString::fromUtf8(runTool("xdotool", {"getactivewindow", "getwindowgeometry", "--shell"}))
            .split('\n');
    std::map<QString, int> values;
    for (const QString& line : geometry) {
        const auto parts = line.split('=');
        if (parts.size() == 2)
            values[parts[0]] = parts[1].toInt();
    }
    runTool("xdotool", {"mousemove", QString::number(values["X"] + values["WIDTH"] - right),
                        QString::number(values["Y"] + values["HEIGHT"] - bottom), "click", "1"});
}

Json storedSettings(const QString& file) {
    return tryParseJson(QFile::exists(file) ? readFile(file) : "").value_or(Json());
}

TEST(FirstRun, FromTheQuestionThroughAPracticeDictationToTheMainWindow) {
    const QString folder = *applicationSupportPath();
    const QString settingsFile = folder + "/settings.json";
    // The stand-in speech programs take any file for a model, and English for the interface.
    const QString model = scratchPath("ggml-test.bin");
    writeFile(model, fakeModelBytes());
    createPrivateFolder(folder);
    writeFile(
        settingsFile,
        encodeJson({{"appLanguage", "en"},
                    {"language", "en"},
                    {"engine",
                     {{"whisperModelPath", model}, {"whisperExecutable", STANDIN_FOLDER "/whisper-cli"}}}}));
    // An idle sink renders two seconds at a time; a listener keeps it in step.
    QProcess listener;
    listener.setStandardOutputFile(QProcess::nullDevice());
    listener.start("parec", {"--latency-msec=10"});
    const auto stopListening = qScopeGuard([&] {
        listener.terminate();
        listener.waitForFinished();
    });

    {
        Tovrin first;
        ASSERT_TRUE(first.showsItsWindow());
        pressKeys("Return");
        ASSERT_TRUE(
            eventually([&] { return member(storedSettings(settingsFile), "aiConsent") == "granted"; }));
        pressKeys("Return");
        ASSERT_TRUE(
            eventually([&] { return member(storedSettings(settingsFile), "resumeAt") == "onb:practice"; }));

        keyDown(Key::rightAlt);
        speakIntoMicrophone();
        keyUp(Key::rightAlt);
        ASSERT_TRUE(first.prints("tryit: memoChanged=true focus=true")) << first.printed.toStdString();
        EXPECT_TRUE(first.printed.contains("tryit: pasteReady=true pasted=true focus=true"));
        const QString history = QString::fromUtf8(readFile(folder + "/history.json"));
        EXPECT_TRUE(history.contains("go forward ten meters")) << history.toStdString();

        // "Done", at the footer's right end.
        clickFromBottomRight(53, 52);
        ASSERT_TRUE(
            eventually([&] { return member(storedSettings(settingsFile), "onboardingDone") == true; }));
        EXPECT_FALSE(storedSettings(settingsFile).contains("resumeAt"));
    }

    // Done with the first run, it starts in the menu bar; opening it again shows the main window.
    Tovrin second;
    // Once it is up, which its warmed-up speech server tells.
    ASSERT_TRUE(second.prints("받아쓰기 서버 준비")) << second.printed.toStdString();
    {
        Tovrin again;
        again.waitForFinished(10000);
    }
    ASSERT_TRUE(second.showsItsWindow());
    EXPECT_EQ(member(storedSettings(settingsFile), "onboardingDone"), true);
}

} // namespace
} // namespace tovrin::test
