// Runs asynchronous jobs one after the other.
#pragma once

#include "toolkit/shared_result.h"

namespace tovrin {

class SerialChain {
public:
    SerialChain() { tail_.complete(); }

    /// Calls `job`, which gives a task, once every earlier job has ended; on an idle chain, at once. A
    /// failure reaches this caller only. The job lives until its task ends, so here a capturing lambda
    /// may be a coroutine.
    template <typename Job>
    std::invoke_result_t<Job&> run(Job job) {
        const Turn turn;
        const SharedResult<> previous = std::exchange(tail_, turn.ended);
        co_await previous;
        co_return co_await job();
    }

    /// Ends when the jobs added so far have ended.
    Task<> drained() const { return tail_.task(); }

private:
    struct Turn {
        ~Turn() { ended.complete(); }
        SharedResult<> ended;
    };

    SharedResult<> tail_;
};

} // namespace tovrin
