#include "tests/host_desktop/desktop_host.h"

#include <QBuffer>
#include <QClipboard>
#include <QRandomGenerator>

namespace tovrin::test {
namespace {

/// Noise, so that it is too large to travel in one piece.
QByteArray largePicture() {
    QImage image(1200, 1200, QImage::Format_RGB32);
    QRandomGenerator(1).fillRange(reinterpret_cast<quint32*>(image.bits()), image.sizeInBytes() / 4);
    QBuffer buffer;
    image.save(&buffer, "PNG", 100);
    return buffer.data();
}

struct Clipboard : DesktopHost {
    void dictate() {
        target.setText("");
        ASSERT_EQ(paste("dictated", call("getContext")), true);
        ASSERT_TRUE(eventually([&] { return target.text() == "dictated"; }));
    }

    TargetProgram target{TargetKind::offBus};
};

TEST_F(Clipboard, ComesBackAfterASecondEachTime) {
    const std::pair<QString, QByteArray> cases[] = {
        {"UTF8_STRING", "내 것 😀"}, {"text/html", "<b>굵게</b>"}, {"image/png", largePicture()}};
    for (const auto& [type, data] : cases) {
        copyToClipboard(data, type);
        // The second time it is the host's own copy that is saved.
        for (int round = 0; round < 2; ++round) {
            dictate();
            clock.advance(1s);
            EXPECT_TRUE(readClipboard(type) == data) << type.toStdString() << round;
        }
    }
}

TEST_F(Clipboard, KeepsEveryFormatOfRichTextAndServesOurOwnWindow) {
    TargetProgram source(TargetKind::qt);
    source.setText("", "rich 글");
    pressKeys("ctrl+c");
    ASSERT_TRUE(eventually([] { return readClipboard() == "rich 글"; }));
    const QByteArray html = readClipboard("text/html");
    ASSERT_TRUE(html.contains("rich"));

    target.activate();
    dictate();
    clock.advance(1s);
    EXPECT_EQ(readClipboard("text/html"), html);
    EXPECT_EQ(readClipboard(), "rich 글");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "rich 글");
}

TEST_F(Clipboard, StaysWithWhatTheUserCopiesMeanwhile) {
    copyToClipboard("older");
    dictate();
    copyToClipboard("newer");
    clock.advance(1s);
    EXPECT_EQ(readClipboard(), "newer");
}

TEST_F(Clipboard, IsGivenUpWhenItsOwnerIsFrozen) {
    TargetProgram owner(TargetKind::gtk);
    owner.setText("", "stuck");
    pressKeys("ctrl+c");
    ASSERT_TRUE(eventually([] { return readClipboard() == "stuck"; }));
    target.activate();
    owner.freeze();

    auto read = x11.interfaces().pasteboard.read();
    patience.advance(350ms);
    EXPECT_THAT(await(std::move(read)), IsEmpty());
}

} // namespace
} // namespace tovrin::test
