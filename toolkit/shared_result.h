// A result that arrives later and that any number of coroutines can await.
#pragma once

#include "toolkit/task.h"

#include <memory>
#include <type_traits>
#include <variant>
#include <vector>

namespace tovrin {

/// Copies share one state. The first `complete` or `fail` wins and later ones do nothing, so a race is
/// several sources settling the same result. Waiters go on from the event loop, never from inside the
/// call that settles it, which makes it the bridge from callbacks and signals to `co_await`.
template <typename T = void>
class SharedResult {
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

public:
    SharedResult() = default;
    explicit SharedResult(Task<T> task) { follow(std::move(task)); }

    bool isSettled() const { return state_->value || state_->error; }

    void complete() const
        requires std::is_void_v<T>
    {
        complete(Value{});
    }

    void complete(Value value) const {
        if (isSettled())
            return;
        state_->value.emplace(std::move(value));
        wake();
    }

    void fail(const std::exception_ptr& error) const {
        if (isSettled())
            return;
        state_->error = error;
        wake();
    }

    template <std::derived_from<std::exception> E>
    void fail(const E& error) const {
        fail(std::make_exception_ptr(error));
    }

    /// Settles as the task does, unless something else came first.
    void follow(Task<T> task) const { spawn(settleFrom(*this, std::move(task))); }

    Task<T> task() const { return wait(state_); }
    Task<T> operator co_await() const { return task(); }

private:
    struct State {
        std::optional<Value> value;
        std::exception_ptr error;
        std::vector<std::coroutine_handle<>> waiters;
    };

    static Task<T> wait(std::shared_ptr<State> state) {
        struct Awaiter {
            bool await_ready() const { return awaited.value || awaited.error; }
            void await_suspend(std::coroutine_handle<> waiter) const { awaited.waiters.push_back(waiter); }
            void await_resume() const {}
            State& awaited;
        };
        co_await Awaiter{*state};
        if (state->error)
            std::rethrow_exception(state->error);
        if constexpr (!std::is_void_v<T>)
            co_return *state->value;
    }

    static Task<> settleFrom(SharedResult result, Task<T> task) {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await task;
                result.complete();
            } else {
                result.complete(co_await task);
            }
        } catch (...) {
            result.fail(std::current_exception());
        }
    }

    void wake() const {
        for (const auto waiter : std::exchange(state_->waiters, {}))
            post([waiter] { waiter.resume(); });
    }

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace tovrin
