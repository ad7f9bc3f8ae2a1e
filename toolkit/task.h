// The result of a coroutine on the UI thread.
//
// A task starts at once, runs to its end whether or not anyone keeps it, and is awaited at most once.
// Its parameters go by value, and a capturing lambda must not be a coroutine: both would dangle after
// the first suspension.
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

namespace tovrin {

namespace detail {

template <typename T>
struct TaskValue {
    void return_value(T result) { value.emplace(std::move(result)); }
    T take() { return std::move(*value); }
    std::optional<T> value;
};

template <>
struct TaskValue<void> {
    void return_void() {}
    void take() {}
};

} // namespace detail

template <typename T = void>
class [[nodiscard("await it, or hand it to spawn()")]] Task {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type : detail::TaskValue<T> {
        struct Finish {
            // A task that nobody holds any more runs off its end, which frees it.
            bool await_ready() const noexcept { return detached; }
            std::coroutine_handle<> await_suspend(Handle self) const noexcept {
                return self.promise().waiter;
            }
            void await_resume() const noexcept {}
            bool detached;
        };

        Task get_return_object() { return Task(Handle::from_promise(*this)); }
        std::suspend_never initial_suspend() noexcept { return {}; }
        Finish final_suspend() noexcept { return {detached}; }
        void unhandled_exception() { error = std::current_exception(); }

        std::coroutine_handle<> waiter = std::noop_coroutine();
        std::exception_ptr error;
        bool detached = false;
    };

    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        std::swap(handle_, other.handle_);
        return *this;
    }
    ~Task() {
        if (!handle_)
            return;
        if (handle_.done())
            handle_.destroy();
        else
            handle_.promise().detached = true;
    }

    bool isReady() const noexcept { return handle_.done(); }

    bool await_ready() const noexcept { return isReady(); }
    void await_suspend(std::coroutine_handle<> waiter) noexcept { handle_.promise().waiter = waiter; }
    T await_resume() {
        if (handle_.promise().error)
            std::rethrow_exception(handle_.promise().error);
        return handle_.promise().take();
    }

private:
    explicit Task(Handle handle) : handle_(handle) {}

    Handle handle_;
};

/// A task that has already ended, for a plain function or a capturing lambda that has to give one.
template <typename T>
Task<T> completed(T value) {
    co_return value;
}
Task<> completed();

/// Lets a task run with nobody waiting for it. Its failure is printed rather than lost.
void spawn(Task<> task);

template <typename T>
void spawn(Task<T> task) {
    spawn([](Task<T> inner) -> Task<> { co_await inner; }(std::move(task)));
}

/// Ends when the task ends, whether it succeeded or not.
template <typename T>
Task<> ignoreFailure(Task<T> task) {
    try {
        co_await task;
    } catch (const std::exception&) { // NOLINT(bugprone-empty-catch)
    }
}

/// Calls the function from the event loop, after the work at hand and in the order of posting.
void post(std::function<void()> function);

/// `co_await nextTurn()` goes on from the event loop.
Task<> nextTurn();

} // namespace tovrin
