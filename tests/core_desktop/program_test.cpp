// The real program on the virtual desktop, with a home of its own, started again and again.
#include "app/platform/folders.h"
#include "app/platform/secure_store.h"
#include "tests/support/desktop/desktop.h"
#include "tests/support/support.h"
#include "toolkit/files.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace tovrin::test {
namespace {

struct Tovrin : QProcess {
    Tovrin() { start(TOVRIN_PROGRAM, {}); }
    ~Tovrin() override {
        terminate();
        if (!waitForFinished(10000))
            kill();
        waitForFinished();
    }

    /// The window is in front, as after a first start or a request to show it.
    bool showsItsWindow() const { return hasWindowInFront(processId()); }

    /// For a second start, which hands over to the running one and ends.
    std::optional<int> outcome() const { return exitCodeOnceEnded(*this); }

    /// Ends it the way a logout does, and gives what it printed.
    QString end() {
        terminate();
        EXPECT_TRUE(waitForFinished(10000));
        QString printed = QString::fromUtf8(readAllStandardError());
        EXPECT_EQ(exitStatus(), NormalExit) << printed.toStdString();
        EXPECT_EQ(exitCode(), 0) << printed.toStdString();
        return printed;
    }
};

struct Program : testing::Test {
    void pressHoldKey() {
        keyDown(Key::rightAlt);
        keyUp(Key::rightAlt);
    }

    void closeWindow() {
        pressKeys("alt+F4");
        ASSERT_TRUE(eventually([] { return activeWindowTitle().isEmpty(); }));
    }

    const QString folder = *applicationSupportPath();
    const QString settingsFile = folder + "/settings.json";
};

TEST_F(Program, AFirstStartShowsTheWindowAndASettingsChangeSurvivesARestart) {
    QByteArray saved;
    {
        Tovrin first;
        ASSERT_TRUE(first.showsItsWindow());
        EXPECT_FALSE(QFile::exists(settingsFile)) << "nothing is written until something changes";
        closeWindow();
        // The first press of the hold key ever is remembered; with no speech model it also shows the window.
        pressHoldKey();
        ASSERT_TRUE(first.showsItsWindow());
        ASSERT_TRUE(eventually([&] {
            return member(tryParseJson(QFile::exists(settingsFile) ? readFile(settingsFile) : "")
                              .value_or(Json()),
                          "hotkeyTested") == true;
        }));
        saved = readFile(settingsFile);
        EXPECT_EQ(QFileInfo(folder).permissions() & 0077, 0);
        first.end();
    }

    const QDateTime written = QFileInfo(settingsFile).lastModified();
    Tovrin second;
    ASSERT_TRUE(second.showsItsWindow()) << "onboarding is still to be done";
    closeWindow();
    pressHoldKey();
    ASSERT_TRUE(second.showsItsWindow());
    // A program that had lost the change would write it again with this press.
    EXPECT_EQ(Tovrin().outcome(), 0) << "a second start only shows the running one";
    EXPECT_EQ(readFile(settingsFile), saved);
    EXPECT_EQ(QFileInfo(settingsFile).lastModified(), written);
}

TEST_F(Program, AKeyInTheKeyringSurvivesRestartsAndStaysOutOfItsFiles) {
    const SecureStore keys;
    await(writeApiKey(keys, ApiProvider::openai, "sk-desktop-key"));
    for (int round = 0; round < 2; ++round) {
        Tovrin program;
        ASSERT_TRUE(program.showsItsWindow());
        closeWindow();
        pressHoldKey();
        ASSERT_TRUE(program.showsItsWindow());
        const QString printed = program.end();
        EXPECT_FALSE(printed.contains("Key storage unavailable")) << printed.toStdString();
        EXPECT_FALSE(printed.contains("sk-desktop-key"));
    }
    EXPECT_EQ(await(readApiKey(SecureStore(), ApiProvider::openai)), "sk-desktop-key");
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files))
        EXPECT_FALSE(readFile(file.filePath()).contains("sk-desktop-key")) << file.fileName().toStdString();
    await(deleteApiKey(keys, ApiProvider::openai));
}

} // namespace
} // namespace tovrin::test
