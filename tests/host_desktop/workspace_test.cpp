/*
 * Puts a script named `xdg-open` first in PATH, which appends its argument to a file, to see which
 * of the host's calls reach the system's opener.
 */
#include "tests/host_desktop/desktop_host.h"
#include "toolkit/files.h"

#include <QFileInfo>

namespace tovrin::test {
namespace {

TEST_F(DesktopHost, ThePrivacyPanesOfAnotherSystemOpenNothingHere) {
    const QString opened = scratchPath("opened");
    const QString bin =
        QFileInfo(writeScript("bin/xdg-open", "printf '%s\\n' \"$1\" >> '" + opened + "'")).path();
    const ScopedEnvironment path("PATH", bin + ":" + qEnvironmentVariable("PATH"));
    for (const char* method :
         {"openAccessibilitySettings", "openMicrophoneSettings", "openNotificationSettings"})
        call(method);
    // A link still goes to the opener, after the panes had their chance to.
    x11.interfaces().workspace.openUrl(QUrl("https://tovrin.example/app-privacy/en"));
    ASSERT_TRUE(eventually([&] { return QFile::exists(opened) && readFile(opened).contains("https:"); }));
    // Since the script appends, a pane that had opened anything would have left a line of its own
    // here.
    EXPECT_EQ(readFile(opened), "https://tovrin.example/app-privacy/en\n");
}

} // namespace
} // namespace tovrin::test
