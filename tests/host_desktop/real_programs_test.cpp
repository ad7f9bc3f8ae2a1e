// Dictating into the programs that people use, as Debian installs them.
#include "tests/host_desktop/desktop_host.h"
#include "toolkit/files.h"

#include <QFile>
#include <QTemporaryDir>

namespace tovrin::test {
namespace {

/// A program of the system's own, started on the virtual desktop and ended with the test.
class RealProgram {
public:
    RealProgram(const QString& program, const QStringList& arguments) {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.start(program, arguments);
        if (!hasWindowInFront(process_.processId()))
            throw std::runtime_error(program.toStdString() + " never showed a window in front");
    }
    ~RealProgram() {
        process_.kill();
        process_.waitForFinished();
    }
    Q_DISABLE_COPY_MOVE(RealProgram)

private:
    QProcess process_;
};

QByteArray readSelection(const char* selection) {
    return runTool("xclip", {"-out", "-selection", selection});
}

void selectPrimary(const QByteArray& text) {
    const QString file = scratchPath("selected");
    writeFile(file, text);
    runTool("sh", {"-c", R"(xclip -in -selection primary "$0" >/dev/null 2>&1)", file});
    if (!eventually([&] { return readSelection("primary") == text; }))
        throw std::runtime_error("The selection never reached PRIMARY");
}

/// A terminal's arguments to run `cat` on a raw line, so that each byte that it is given lands in the file at
/// once.
QStringList catInto(const QString& file) {
    return {"-e", "sh", "-c", "stty raw -echo && exec cat > \"$0\"", file};
}

struct Terminal : DesktopHost, testing::WithParamInterface<const char*> {
    static std::string programName(const testing::TestParamInfo<const char*>& info) { return info.param; }

    const QString typed = scratchPath("typed");
    RealProgram terminal{GetParam(), catInto(typed)};
};
INSTANTIATE_TEST_SUITE_P(, Terminal, testing::Values("xterm", "urxvt"), Terminal::programName);

TEST_P(Terminal, TakesTheTextAndGivesBothSelectionsBack) {
    copyToClipboard("copied");
    selectPrimary("selected");
    ASSERT_TRUE(eventually([&] { return QFile::exists(typed); }));
    EXPECT_EQ(paste("dictated words", call("getContext")), true);
    EXPECT_TRUE(eventually([&] { return readFile(typed) == "dictated words"; }))
        << readFile(typed).toStdString();

    clock.advance(1s);
    settle();
    EXPECT_EQ(readClipboard(), "copied");
    EXPECT_EQ(readSelection("primary"), "selected");
}

TEST_F(DesktopHost, LeavesASelectionMadeMeanwhile) {
    const QString typed = scratchPath("typed");
    const RealProgram terminal("xterm", catInto(typed));
    selectPrimary("older");
    EXPECT_EQ(paste("dictated", call("getContext")), true);
    EXPECT_TRUE(eventually([&] { return readFile(typed) == "dictated"; }));
    selectPrimary("newer");
    clock.advance(1s);
    settle();
    EXPECT_EQ(readSelection("primary"), "newer");
}

TEST_F(DesktopHost, PastesIntoEmacs) {
    const QString typed = scratchPath("typed");
    // Emacs writes out its buffer at each change, and says when it reads keys: its window shows before.
    const QString setUp = QString(R"((progn
        (add-hook 'after-change-functions (lambda (&rest _) (write-region nil nil "%1" nil 'quiet)) nil t)
        (write-region "" nil "%1" nil 'quiet)))")
                              .arg(typed);
    const RealProgram emacs("emacs", {"-Q", "--eval", "(setq initial-scratch-message nil)", "--eval", setUp});
    ASSERT_TRUE(eventually([&] { return QFile::exists(typed); }));
    EXPECT_EQ(paste("dictated words", call("getContext")), true);
    EXPECT_TRUE(eventually([&] { return readFile(typed) == "dictated words"; }))
        << readFile(typed).toStdString();
}

TEST_F(DesktopHost, PastesIntoGvimInInsertMode) {
    const QString typed = scratchPath("typed");
    const QString ready = scratchPath("ready");
    // Vim writes out its buffer at each change, and says when it reads keys: its window shows before.
    const RealProgram vim("gvim", {"-f", "-n", typed, "-c", "autocmd TextChangedI * silent write", "-c",
                                   "startinsert", "-c", QString("call writefile([], '%1')").arg(ready)});
    ASSERT_TRUE(eventually([&] { return QFile::exists(ready); }));
    selectPrimary("selected");
    EXPECT_EQ(paste("dictated words", call("getContext")), true);
    EXPECT_TRUE(eventually([&] { return QFile::exists(typed) && readFile(typed) == "dictated words\n"; }));
    clock.advance(1s);
    settle();
    EXPECT_EQ(readSelection("primary"), "selected");
}

TEST_F(DesktopHost, PastesIntoAQtEditorOffTheAccessibilityBus) {
    const QString file = scratchPath("letter");
    writeFile(file, "hello ");
    // Without a session bus it cannot join the accessibility bus, as in its first moments: then only its
    // window's answer to a ping tells that it is alive.
    const RealProgram editor("env", {"DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent", "kwrite", file});
    pressKeys("ctrl+End");
    copyToClipboard("copied");
    const Json context = call("getContext");
    ASSERT_TRUE(context.contains("pasteTarget")) << context.dump();
    EXPECT_EQ(paste("dictated words", context), true);
    pressKeys("ctrl+s");
    EXPECT_TRUE(eventually([&] { return readFile(file).trimmed() == "hello dictated words"; }))
        << readFile(file).toStdString();

    clock.advance(1s);
    settle();
    EXPECT_EQ(readClipboard(), "copied");
}

TEST_F(DesktopHost, RefusesAGtk4PasswordFieldThatHasTheFocusAtOpen) {
    const RealProgram dialog("/usr/bin/python3", {SIGN_IN_DIALOG});
    EXPECT_TRUE(eventually([&] { return call("getContext") == Json({{"isSecureField", true}}); }));
    EXPECT_EQ(paste("secret", {}), false);
}

TEST_F(DesktopHost, RewritesASelectionInGnomeTextEditor) {
    const QString file = scratchPath("letter");
    writeFile(file, "hello world");
    const RealProgram editor("gnome-text-editor", {"--standalone", file});
    ASSERT_TRUE(eventually([&] { return call("getContext").value("fieldContent", "") == "hello world"; }));
    pressKeys("ctrl+End shift+ctrl+Left");
    Json context;
    ASSERT_TRUE(eventually([&] { return (context = call("getContext")).contains("selectedText"); }));
    EXPECT_EQ(context.at("selectedText"), "world");
    EXPECT_EQ(context.value("textBeforeCursor", ""), "hello ");

    EXPECT_EQ(paste("there", context), true);
    EXPECT_TRUE(eventually([&] { return call("getContext").value("fieldContent", "") == "hello there"; }));
}

/// One browser for all of its tests, since it is slow to start. Its page opens with the password field in
/// focus; the notes after it show what they hold in the window's title.
struct Chromium : DesktopHost {
    // The first test's host is on the bus before the browser starts, as when the user opens it later; the
    // next ones find it there.
    void SetUp() override {
        call("getContext");
        if (browser)
            return;
        folder = std::make_unique<QTemporaryDir>();
        const QString page = folder->filePath("sign-in.html");
        writeFile(page, R"(<!doctype html><title>Sign in</title>
            <input type="password" autofocus>
            <textarea oninput="document.title = this.value"></textarea>)");
        browser = std::make_unique<RealProgram>(
            "chromium", QStringList{"--no-sandbox", "--no-first-run", "--no-default-browser-check",
                                    "--disable-gpu", "--password-store=basic",
                                    "--user-data-dir=" + folder->filePath("profile"), "file://" + page});
    }
    static void TearDownTestSuite() {
        browser.reset();
        folder.reset();
    }

    static inline std::unique_ptr<QTemporaryDir> folder;
    static inline std::unique_ptr<RealProgram> browser;
};

TEST_F(Chromium, RefusesThePasswordFieldThatHasTheFocusAtOpen) {
    EXPECT_TRUE(eventually([&] { return call("getContext") == Json({{"isSecureField", true}}); }));
    EXPECT_EQ(paste("secret", {}), false);
}

TEST_F(Chromium, TakesADictationInAFieldOfItsPage) {
    pressKeys("Tab");
    Json context;
    ASSERT_TRUE(eventually([&] { return (context = call("getContext")).contains("fieldContent"); }));
    EXPECT_EQ(context.at("fieldContent"), "");
    EXPECT_EQ(paste("dictated words", context), true);
    EXPECT_TRUE(eventually([] { return activeWindowTitle().startsWith("dictated words"); }))
        << activeWindowTitle().toStdString();
}

} // namespace
} // namespace tovrin::test
