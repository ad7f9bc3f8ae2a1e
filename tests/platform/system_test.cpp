/*
 * Checks what touches the host system: child processes, opening an address, private folders and
 * the store for API keys. Small scripts in the scratch folder take the place of real programs, and
 * environment variables are replaced for the length of a test.
 */
#include "app/platform/child_process.h"
#include "app/platform/desktop.h"
#include "app/platform/folders.h"
#include "app/platform/secure_store.h"
#include "tests/support/support.h"
#include "toolkit/files.h"

#include <QClipboard>
#include <QDirIterator>
#include <QGuiApplication>

#include <csignal>

namespace tovrin::test {
namespace {

TEST(ChildProcess, GivesOutputAndExitCodeWithoutAShell) {
    const QString program = writeScript("tool", R"(printf '%s|' "$@"; echo oops >&2; exit 3)");
    // The script puts `|` behind each argument, so `a b` must arrive as one and `$HOME` must not
    // be expanded.
    const ProcessResult result = await(runProcess({program, {"a b", "$HOME; 가"}}));
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(result.standardOutput, "a b|$HOME; 가|");
    EXPECT_EQ(result.standardError, "oops\n");
    // A program that cannot start throws, while one that exits with 3 gives a result.
    EXPECT_THROW(await(runProcess({scratchPath("missing")})), ProcessError);
}

TEST(ChildProcess, CanBeReadAndKilledWhileItRuns) {
    // `exec` turns the shell into `sleep`, so the kill hits the process that holds the output
    // open.
    const ChildProcess child = await(startProcess({writeScript("tool", "echo 42; exec sleep 60")}));
    EXPECT_EQ(await(child.firstLine()), "42");
    child.kill();
    // A death by signal is reported as the negated signal number.
    EXPECT_EQ(await(child.finished()).exitCode, -SIGKILL);
}

TEST(OpenExternal, FallsBackToTheClipboardWhenTheOpenerFailsOrIsMissing) {
    const ScopedEnvironment path("PATH", scratchPath("bin"));
    EXPECT_FALSE(await(openExternal("https://example.org/missing")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "https://example.org/missing");

    writeScript("bin/xdg-open", R"([ "$1" = https://example.org/good ])");
    EXPECT_FALSE(await(openExternal("https://example.org/bad")));
    EXPECT_TRUE(await(openExternal("https://example.org/good")));
    // Still the address that failed: a successful opening leaves the clipboard alone.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "https://example.org/bad");
}

TEST(Folders, ArePrivateEvenWhenTheyWereNot) {
    const ScopedEnvironment noRuntimeFolder("XDG_RUNTIME_DIR", std::nullopt);
    // Made beforehand with ordinary permissions, so that the call below has to tighten a folder
    // that exists.
    QDir().mkpath(*applicationSupportPath());
    for (const QString& folder : {applicationSupportFolder(), temporaryFolder()}) {
        EXPECT_TRUE(folder.startsWith(qEnvironmentVariable("HOME")));
        // In Qt's flags 0x70 covers the group and 0x07 everybody else.
        EXPECT_EQ(QFile::permissions(folder).toInt() & 0x77, 0) << folder.toStdString();
    }
}

TEST(SecureStore, WithoutAKeyringFailsAndWritesNothing) {
    const SecureStore store;
    EXPECT_THROW(await(writeApiKey(store, ApiProvider::openai, "sk-secret")), PlatformError);
    EXPECT_THROW(await(readApiKey(store, ApiProvider::openai)), PlatformError);
    EXPECT_THROW(await(deleteApiKey(store, ApiProvider::openai)), PlatformError);
    for (QDirIterator files(qEnvironmentVariable("HOME"), QDir::Files | QDir::Hidden,
                            QDirIterator::Subdirectories);
         files.hasNext();)
        EXPECT_FALSE(readFile(files.next()).contains("sk-secret"));
}

} // namespace
} // namespace tovrin::test
