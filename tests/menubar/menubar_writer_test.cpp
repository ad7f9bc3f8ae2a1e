/*
 * Checks the menu bar preferences by letting the writer work on a real file in a scratch folder
 * and then looking at the disk as well as at what it reads back. The tests give it absent, damaged
 * and partly usable content, and look at the layout and permissions of what it writes. The last
 * two cover how a write takes the old file's place and which of two overlapping writes stands.
 */
#include "app/menubar/menubar_writer.h"
#include "tests/support/support.h"
#include "toolkit/files.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

namespace tovrin::test {
namespace {

struct MenuBarFile : testing::Test {
    // The content goes to the disk without the writer's help, so the folder has to be made first.
    // Repeated calls replace the content, which lets one test run through many cases.
    MenuPrefs readWith(const QByteArray& content) const {
        createPrivateFolder(parentFolder(writer.path()));
        writeFile(writer.path(), content);
        return await(writer.read());
    }

    MenuBarWriter writer{scratchPath("support/menubar.json")};
};

TEST_F(MenuBarFile, WithoutAFileTheDefaultsStandAndNothingIsWritten) {
    EXPECT_EQ(await(writer.read()), MenuPrefs{});
    EXPECT_EQ(MenuPrefs{}, (MenuPrefs{.dictationEnabled = true, .holdMode = HoldMode::hold, .micId = {}}));
    EXPECT_FALSE(QFileInfo::exists(writer.path()));
}

TEST_F(MenuBarFile, ReadsWhatItCanAndGivesTheDefaultsForADamagedFile) {
    const MenuPrefs off{.dictationEnabled = false, .holdMode = HoldMode::toggle};
    // An unusable holdMode costs only itself: with 1 in its place, "usb" is still read. A wrong
    // type in dictationEnabled or micId costs the whole file: "no" also discards the valid
    // "toggle" and "usb" beside it.
    const std::vector<std::pair<QByteArray, MenuPrefs>> cases{
        {R"({"dictationEnabled": false, "holdMode": "toggle"})", off},
        {R"({"holdMode": "toggle", "dictationEnabled": false, "other": [1, 2]})", off},
        {R"({"holdMode": "sideways"})", {}},
        {R"({"holdMode": 1, "micId": "usb"})", {.micId = "usb"}},
        {R"({"dictationEnabled": null, "micId": null})", {}},
        {R"({"dictationEnabled": "no", "holdMode": "toggle", "micId": "usb"})", {}},
        {R"({"holdMode": "toggle", "micId": 5})", {}},
        {R"(["dictationEnabled", false])", {}},
        {R"("toggle")", {}},
        {R"({"dictationEnabled": false, "holdMode": "tog)", {}},
        {"", {}},
        {"\xff\xfe{}", {}},
    };
    for (const auto& [content, expected] : cases)
        EXPECT_EQ(readWith(content), expected) << content.toStdString();
}

TEST_F(MenuBarFile, WritesTheKeysInTheirOrderAndLeavesOutTheDefaultMicrophone) {
    await(writer.write({.dictationEnabled = false, .holdMode = HoldMode::toggle, .micId = "usb-1"}));
    EXPECT_EQ(parseJson(readFile(writer.path())).dump(),
              R"({"dictationEnabled":false,"holdMode":"toggle","micId":"usb-1"})");
    EXPECT_EQ(await(writer.read()), (MenuPrefs{false, HoldMode::toggle, "usb-1"}));

    await(writer.write({}));
    EXPECT_EQ(parseJson(readFile(writer.path())).dump(), R"({"dictationEnabled":true,"holdMode":"hold"})");
    EXPECT_EQ(QFileInfo(writer.path()).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
}

TEST_F(MenuBarFile, AWriteReplacesTheFileWholeOrLeavesTheOldOne) {
    readWith(R"({"dictationEnabled":false,"holdMode":"toggle"})");
    struct stat before {};
    // The inode number tells a new file at the same path from the old one written over in place.
    ASSERT_EQ(::stat(QFile::encodeName(writer.path()).constData(), &before), 0);

    // Nothing is written over the old file itself: a new one takes its place.
    await(writer.write({.holdMode = HoldMode::toggle}));
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(writer.path()).constData(), &after), 0);
    EXPECT_NE(before.st_ino, after.st_ino);
    EXPECT_EQ(fileNames(parentFolder(writer.path())), QStringList{"menubar.json"});

    // A write that cannot finish fails and leaves the last whole file, and nothing else.
    const QByteArray kept = readFile(writer.path());
    {
        // The guard ends with this block, so the checks below run without it.
        const FullDisk full;
        EXPECT_THROW(await(writer.write({.dictationEnabled = false})), FileSystemError);
    }
    EXPECT_EQ(readFile(writer.path()), kept);
    EXPECT_EQ(fileNames(parentFolder(writer.path())), QStringList{"menubar.json"});
    EXPECT_EQ(await(writer.read()), MenuPrefs{.holdMode = HoldMode::toggle});
}

TEST_F(MenuBarFile, WritesEndInTheOrderOfTheCalls) {
    Task<> first = writer.write({.holdMode = HoldMode::toggle});
    Task<> second = writer.write({.holdMode = HoldMode::hold, .micId = "b"});
    // Awaited in reverse on purpose: the second call's "b" must stand whichever task is awaited
    // first.
    await(std::move(second));
    await(std::move(first));
    EXPECT_EQ(await(writer.read()), MenuPrefs{.micId = "b"});
}

} // namespace
} // namespace tovrin::test
