/*
 * Tests the building blocks for asynchronous work: tasks, results with several waiters, job
 * chains, timeouts, timers and method channels. Most tests hold a result open, look at what has
 * happened so far, then complete it and await the rest. Awaiting runs the event loop, which is
 * what lets the waiting tasks go on.
 */
#include "tests/support/manual_clock.h"
#include "tests/support/support.h"
#include "toolkit/method_channel.h"
#include "toolkit/serial_chain.h"

namespace tovrin::test {
namespace {

using testing::ElementsAre;

TEST(Task, ReturningAMemberLeavesTheMemberIntact) {
    struct Holder {
        // Returning a local variable may move from it; a member has to be copied, or the holder
        // would lose its token after the first call.
        Task<QString> get() { co_return token; }
        QString token = "secret";
    } holder;
    EXPECT_EQ(await(holder.get()), "secret");
    EXPECT_EQ(holder.token, "secret");
}

TEST(Task, SpawnedFailureIsPrinted) {
    ConsoleCapture console;
    const SharedResult<int> result;
    spawn(result.task());
    // Nobody awaits the spawned task, so the console is the only place where this error can show.
    result.fail(Error("lost"));
    settle();
    EXPECT_THAT(console.lines, ElementsAre("[brisko] unhandled error: lost"));
}

TEST(SharedResult, EveryWaiterGetsTheFirstOutcome) {
    const SharedResult<QString> result;
    auto first = result.task();
    auto second = result.task();
    result.complete("one");
    // Only the first outcome counts; the second value and the late error change nothing, even for
    // a waiter that comes afterwards.
    result.complete("two");
    result.fail(Error("late"));
    EXPECT_FALSE(first.isReady()) << "waiters go on from the event loop";
    EXPECT_EQ(await(std::move(first)), "one");
    EXPECT_EQ(await(std::move(second)), "one");
    EXPECT_EQ(await(result.task()), "one");
}

TEST(SerialChain, JobsDoNotOverlapAndSurviveAFailure) {
    SerialChain chain;
    const SharedResult<> gate;
    QStringList steps;
    auto failing = chain.run([&]() -> Task<> {
        steps << "first";
        co_await gate;
        throw Error("failed");
    });
    auto next = chain.run([&] {
        steps << "second";
        return completed(2);
    });
    // Lets everything run that can: the second job must still wait, as the first one hangs at the
    // gate.
    settle();
    EXPECT_THAT(steps, ElementsAre("first"));

    gate.complete();
    EXPECT_THROW(await(std::move(failing)), Error);
    EXPECT_EQ(await(std::move(next)), 2);
}

TEST(Timeout, FailsOnlyWhenTheTaskIsLate) {
    ManualClock clock;
    // One millisecond on either side of the limit: 1999 ms is in time for 2 s, 2001 ms is late.
    auto inTime = withTimeout(clock, 2s, clock.delay(1999ms));
    auto late = withTimeout(clock, 2s, clock.delay(2001ms));
    clock.advance(3s);
    EXPECT_NO_THROW(await(std::move(inTime)));
    EXPECT_THROW(await(std::move(late)), TimeoutError);
}

TEST(SystemClock, ATimerCanCancelItself) {
    int ticks = 0;
    Timer timer;
    // The callback cancels the very timer that is running it. The variable is declared beforehand
    // so that the lambda can refer to it.
    timer = systemClock().every(1ms, [&] {
        timer.cancel();
        ++ticks;
    });
    // Long enough for several more ticks of 1 ms, had the cancelling not worked.
    await(systemClock().delay(10ms));
    EXPECT_EQ(ticks, 1);
}

TEST(MethodChannel, CarriesAnswersErrorsAndUnknownMethods) {
    MessengerPair ends;
    const MethodChannel app(ends.app, "test");
    // No handler is set on the other end yet, which gives the same error as a method the handler
    // does not know.
    EXPECT_THROW(await(app.invoke("echo")), NotImplementedError);

    const SharedResult<Json> lateAnswer;
    MethodChannel(ends.host, "test").setHandler([&](const MethodCall& call) {
        if (call.method == "echo")
            return completed(call.arguments);
        if (call.method == "late")
            return lateAnswer.task();
        if (call.method == "broken")
            throw TypeError("bad argument");
        throw NotImplementedError(call.method);
    });

    // Asked first but answered last, so a call that is still open must not hold up the ones after
    // it.
    auto late = app.invoke("late");
    EXPECT_EQ(await(app.invoke("echo", {{"a", 1}})), Json({{"a", 1}}));
    // The handler's TypeError reaches the caller as a PlatformError, while NotImplementedError
    // keeps its type.
    EXPECT_THROW(await(app.invoke("broken")), PlatformError);
    // Method names are matched by case.
    EXPECT_THROW(await(app.invoke("Echo")), NotImplementedError);
    lateAnswer.complete(7);
    EXPECT_EQ(await(std::move(late)), 7);
}

} // namespace
} // namespace tovrin::test
