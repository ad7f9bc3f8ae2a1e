// Blocking work, kept off the UI thread.
#pragma once

#include "toolkit/shared_result.h"

#include <QThreadPool>

#include <future>

namespace tovrin {

/// One thread for the writes that wait for the disk. It takes them in order, and finishes those it was
/// given before the program ends.
QThreadPool& diskThread();

/// Runs `work` on the pool and goes on with its outcome on the UI thread. `work` must own what it uses.
template <typename Work>
Task<std::invoke_result_t<Work&>> runInBackground(QThreadPool& pool, Work work) {
    const auto job = std::make_shared<std::packaged_task<std::invoke_result_t<Work&>()>>(std::move(work));
    auto outcome = job->get_future();
    const SharedResult<> ended;
    pool.start([job, ended] {
        (*job)();
        post([ended] { ended.complete(); });
    });
    co_await ended;
    co_return outcome.get();
}

} // namespace tovrin
