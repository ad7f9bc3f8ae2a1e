/*
 * Follows one `XSettings` object through the life of a real settings manager: not yet running,
 * started, told to reload, and killed. The steps build on each other, and each change is polled
 * for because it arrives from another process.
 */
#include "host/x11/xsettings.h"
#include "tests/support/support.h"
#include "toolkit/files.h"

#include <QProcess>

#include <gtest/gtest.h>
#include <signal.h>

namespace tovrin::test {
namespace {

using host::XSettings;

/// The manager from Debian, serving what its file says; it reads the file again on SIGHUP.
struct Manager {
    explicit Manager(const QString& config) { process.start("xsettingsd", {"-c", config}); }
    ~Manager() {
        process.kill();
        process.waitForFinished();
    }
    void reload() const { ::kill(static_cast<pid_t>(process.processId()), SIGHUP); }
    QProcess process;
};

TEST(XSettingsOnTheDesktop, FollowsTheManagerItsChangesAndItsEnd) {
    XSettings settings;
    int changes = 0;
    // Connected before the manager starts, so its arrival may be counted as well; the test
    // therefore compares with a count taken just before the reload.
    QObject::connect(&settings, &XSettings::changed, [&] { ++changes; });
    EXPECT_TRUE(settings.values().isEmpty()) << "no manager runs yet";
    EXPECT_FALSE(settings.animationsDisabled());

    const QString config = scratchPath("xsettingsd.conf");
    replaceFile(config, "Gtk/EnableAnimations 1\nNet/ThemeName \"Adwaita\"\n");
    auto manager = std::make_unique<Manager>(config);
    ASSERT_TRUE(eventually([&] { return settings.integer("Gtk/EnableAnimations") == 1; }));
    EXPECT_EQ(settings.values().value("Net/ThemeName"), host::XSettingValue(QByteArray("Adwaita")));
    EXPECT_FALSE(settings.animationsDisabled());

    // Only the animation setting differs; the theme name stays as it was.
    replaceFile(config, "Gtk/EnableAnimations 0\nNet/ThemeName \"Adwaita\"\n");
    const int before = changes;
    manager->reload();
    ASSERT_TRUE(eventually([&] { return settings.animationsDisabled(); }));
    // One reload must give exactly one signal.
    EXPECT_EQ(changes, before + 1);

    // Once the manager has gone, the desktop says nothing, and animations are on again.
    manager.reset();
    ASSERT_TRUE(eventually([&] { return settings.values().isEmpty(); }));
    EXPECT_FALSE(settings.animationsDisabled());
}

} // namespace
} // namespace tovrin::test
