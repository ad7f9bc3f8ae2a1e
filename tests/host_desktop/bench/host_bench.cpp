// How long getContext and paste take against real programs that answer at once. It measures and prints;
// it asserts nothing about the times. Run it as: tools/desktop build/tests/bin/host_bench
#include "tests/host_desktop/desktop_host.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QPainter>

#include <algorithm>
#include <iostream>

namespace tovrin::test {
namespace {

constexpr int rounds = 40;

/// In milliseconds, from the call until App has the answer.
Task<double> timed(std::function<Task<Json>()> call) {
    QElapsedTimer timer;
    timer.start();
    co_await call();
    co_return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

void print(const std::string& what, std::vector<double> times) {
    std::ranges::sort(times);
    const auto at = [&](double share) {
        return times[static_cast<std::size_t>(share * static_cast<double>(times.size() - 1))];
    };
    std::cout << what << ": median " << at(0.5) << " ms, 90% " << at(0.9) << " ms, slowest " << times.back()
              << " ms (" << times.size() << " calls)" << std::endl;
}

/// The limits are real here: a program that is slow to answer shows as such.
/// A screenshot's worth of PNG.
QByteArray screenshot() {
    QImage image(1440, 900, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int line = 0; line < 60; ++line)
        painter.drawText(20, 15 * line, QString("line %1 of a document that was on the screen").arg(line));
    painter.end();
    QBuffer buffer;
    image.save(&buffer, "PNG");
    return buffer.data();
}

struct Bench : testing::Test, AppSide {
    const QByteArray picture = screenshot();
    X11Platform x11;
    ManualClock clock;
    MainWindow window{x11.interfaces().workspace, std::make_unique<QLineEdit>("own words")};
    BriskoMacBridge bridge{messengers.host, window, x11.interfaces(), clock};

    double time(const QString& method, const Json& arguments = nullptr) {
        return await(timed([&] { return channel.invoke(method, arguments); }));
    }
};

TEST_F(Bench, ContextAndPaste) {
    for (const TargetKind kind : enumValues<TargetKind>()) {
        TargetProgram target(kind);
        target.setText("한글 😀 before the cursor ", "selected", " after");
        // A program joins the accessibility bus a moment after it starts.
        if (kind != TargetKind::offBus)
            ASSERT_TRUE(eventually([&] { return call("getContext").contains("fieldContent"); }));
        const std::string name = nameOf(kind).toStdString();

        std::vector<double> contexts;
        contexts.reserve(rounds);
        for (int round = 0; round < rounds; ++round)
            contexts.push_back(time("getContext"));
        print(name + " getContext", contexts);

        // The user's clipboard is restored between two pastes, so that each one saves it anew: first the
        // host's own copy after a restore, then a copy that another program holds.
        std::vector<double> pastes;
        std::vector<double> afterCopies;
        std::vector<double> afterPictures;
        std::vector<double> afterOwnCopies;
        for (int round = 0; round < rounds; ++round) {
            const bool copied = round % 8 == 0;
            const bool pictured = round % 8 == 4;
            const bool ownCopy = round % 8 == 2;
            if (ownCopy) {
                const QString words = "its own words " + QString::number(round);
                target.setText("", words);
                pressKeys("ctrl+c");
                ASSERT_TRUE(eventually([&] { return readClipboard() == words.toUtf8(); }));
                target.setText("");
            }
            if (copied)
                copyToClipboard("copied by another program " + QByteArray::number(round));
            if (pictured)
                copyToClipboard(picture, "image/png");
            const Json context = call("getContext");
            const QString text = "말 😀\nline " + QString::number(round);
            auto& times = copied ? afterCopies : pictured ? afterPictures : ownCopy ? afterOwnCopies : pastes;
            times.push_back(time("paste", {{"text", text}, {"target", context.at("pasteTarget")}}));
            // The program fetches the text once it sees the keystroke; only then may the restore come.
            EXPECT_TRUE(eventually([&] { return target.text().contains(text); })) << name;
            clock.advance(1s);
            settle();
        }
        print(name + " paste", pastes);
        print(name + " paste over another program's copy", afterCopies);
        print(name + " paste over another program's picture", afterPictures);
        print(name + " paste over the program's own copy", afterOwnCopies);
    }
}

// What a program that hangs costs each call, and what our own window in front costs.
TEST_F(Bench, FrozenTargetAndOwnWindow) {
    for (const TargetKind kind : enumValues<TargetKind>()) {
        TargetProgram target(kind);
        if (kind != TargetKind::offBus)
            ASSERT_TRUE(eventually([&] { return call("getContext").contains("fieldContent"); }));
        const Json context = call("getContext");
        target.freeze();
        const std::string name = nameOf(kind).toStdString() + " frozen";
        std::vector<double> contexts;
        std::vector<double> pastes;
        for (int round = 0; round < 3; ++round) {
            pastes.push_back(time("paste", {{"text", "stray"}, {"target", context.at("pasteTarget")}}));
            contexts.push_back(time("getContext"));
        }
        std::cout << name << ": paste " << pastes[0] << ", " << pastes[1] << ", " << pastes[2]
                  << " ms; getContext " << contexts[0] << ", " << contexts[1] << ", " << contexts[2] << " ms"
                  << std::endl;
        target.thaw();
    }

    const TargetProgram behind(TargetKind::gtk);
    call("openSettings");
    ASSERT_TRUE(eventually([&] { return window.isActiveWindow(); }));
    ASSERT_TRUE(eventually([&] { return call("getContext").contains("fieldContent"); }));
    std::vector<double> contexts;
    contexts.reserve(rounds);
    for (int round = 0; round < rounds; ++round)
        contexts.push_back(time("getContext"));
    print("own window getContext", contexts);
}

} // namespace
} // namespace tovrin::test
