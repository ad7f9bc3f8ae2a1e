/*
 * Checks the format of a log line, its copy on the console and the limit of 200 lines, with the
 * clock set to a known time.
 */
#include "tests/core/controller_fixture.h"

namespace tovrin::test {
namespace {

TEST_F(ControllerTest, TheLogKeepsTheLast200LinesWithTheTimeOfDay) {
    // Built in local time, so the expected text holds in any time zone. The extra 456 microseconds
    // must be cut off, leaving .123.
    const QDateTime morning(QDate(2026, 3, 10), QTime(8, 15, 30, 123));
    clock.start = TimePoint(std::chrono::milliseconds(morning.toMSecsSinceEpoch())) + 456us;
    ConsoleCapture console;
    controller.log("첫 줄");
    EXPECT_EQ(controller.logLines(), QStringList{"08:15:30.123 첫 줄"});
    EXPECT_EQ(console.lines, QStringList{"[brisko] 08:15:30.123 첫 줄"});

    // With the first line this makes 201, so just the oldest is dropped and "2" moves to the
    // front.
    for (int line = 2; line <= 201; ++line)
        controller.log(QString::number(line));
    EXPECT_EQ(controller.logLines().size(), 200);
    EXPECT_EQ(controller.logLines().front(), "08:15:30.123 2");
    EXPECT_EQ(controller.logLines().back(), "08:15:30.123 201");
}

} // namespace
} // namespace tovrin::test
