/*
 * Runs tasks that nobody awaits and resumes coroutines from Qt's event loop. A spawned task is
 * wrapped so that its failure is printed, and is held until a later spawn finds it ended.
 */
#include "toolkit/task.h"

#include "toolkit/console.h"
#include "toolkit/errors.h"

#include <QCoreApplication>

#include <vector>

namespace tovrin {
namespace {

Task<> reportFailure(Task<> task) {
    try {
        co_await task;
    } catch (const std::exception& error) {
        printLine("unhandled error: " + errorText(error));
    }
}

} // namespace

Task<> completed() {
    co_return;
}

void spawn(Task<> task) {
    // Never destroyed: work that is still waiting at exit has an owner, and is no leak.
    static auto& running = *new std::vector<Task<>>;
    Task<> watched = reportFailure(std::move(task));
    std::erase_if(running, [](const Task<>& each) { return each.isReady(); });
    // A task that ended without suspending needs no keeping.
    if (!watched.isReady())
        running.push_back(std::move(watched));
}

void post(std::function<void()> function) {
    // Without an application object the function is dropped, and a coroutine that counts on it
    // stays suspended.
    if (auto* application = QCoreApplication::instance())
        QMetaObject::invokeMethod(application, std::move(function), Qt::QueuedConnection);
}

Task<> nextTurn() {
    struct Awaiter : std::suspend_always {
        void await_suspend(std::coroutine_handle<> waiter) const {
            post([waiter] { waiter.resume(); });
        }
    };
    co_await Awaiter{};
}

} // namespace tovrin
