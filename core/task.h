// Task: a procedure of the core that may stop to wait (for a message box's answer, for a
// pause), written as a C++20 coroutine so that it still reads step by step:
//
//   Task Form1::kariire_Click() {
//     Answer a = co_await g.msgbox(Title{"資金借入"}, "本当に１００億円借入ますか？", Buttons::OkCancel);
//     if (a != Answer::Ok) co_return;
//     ...
//   }
//
// A task starts at once, when it is called: one that waits for nothing has finished when the call
// returns. Awaiting a task resumes the awaiting coroutine when the task finishes. A task
// destroyed before it finished detaches: its frame finishes on its own and frees itself, unless
// the coroutine that awaited it is being destroyed, which takes it down too. An exception of
// the coroutine is kept and thrown again where it is awaited, or by rethrow().
//
// GCC 12 miscompiles `if (co_await ...)` with an awaiter that holds data: take the result into a
// variable first, as above.
#pragma once
#include <cstddef>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

// Emscripten's libc++ 13 has the coroutine header only under its experimental name.
#if __has_include(<coroutine>)
#include <coroutine>
namespace zen::co {
using std::coroutine_handle;
using std::suspend_never;
}  // namespace zen::co
#else
#include <experimental/coroutine>
namespace zen::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_never;
}  // namespace zen::co
#endif

namespace zen {

// Coroutine frames come from here: a few size classes of blocks kept on free lists, so that a
// tick, which starts several coroutines, costs no trip to the general allocator. One per thread.
namespace framepool {
void* take(std::size_t n);
void give(void* p, std::size_t n) noexcept;
}  // namespace framepool

class [[nodiscard]] Task {
 public:
  struct promise_type;
  using handle = co::coroutine_handle<promise_type>;

  // Resumes what awaits the finished coroutine, or frees a detached one. It resumes the
  // awaiting coroutine itself rather than handing it back to be resumed (symmetric transfer):
  // clang 14 makes that hand-over a tail call, which WebAssembly without its tail-call feature
  // cannot compile. The awaits nest no deeper than the procedures do, a few levels. Out of line
  // for the same reason.
  struct Final {
    bool await_ready() const noexcept { return false; }
    void await_suspend(handle h) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    co::coroutine_handle<> continuation;  // the coroutine awaiting this one
    std::exception_ptr error;
    bool detached = false;

    Task get_return_object() noexcept { return Task(handle::from_promise(*this)); }
    co::suspend_never initial_suspend() const noexcept { return {}; }
    Final final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    // Kept, never thrown from here: an eagerly started coroutine that throws before its first
    // suspension would otherwise have its frame freed twice.
    void unhandled_exception() noexcept { error = std::current_exception(); }
    static void* operator new(std::size_t n) { return framepool::take(n); }
    static void operator delete(void* p, std::size_t n) noexcept { framepool::give(p, n); }
  };

  Task() = default;  // a finished task, for a procedure that had nothing to wait for
  Task(Task&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      release();
      h_ = std::exchange(o.h_, nullptr);
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { release(); }

  bool done() const noexcept { return !h_ || h_.done(); }
  // Finished with an exception that rethrow() has not thrown yet.
  bool failed() const noexcept { return h_ && h_.done() && h_.promise().error; }
  // Throws again what a finished coroutine threw, if anything (once).
  void rethrow() {
    if (failed()) rethrowstored();
  }
  // Destroys the coroutine where it waits, finished or not: nothing after its wait runs. Its
  // waits are dropped (Platform::dropped), with those of every task it awaits.
  void destroy() noexcept;

  // Awaiting: the awaiting coroutine goes on at once if the task has finished, else when it does.
  bool await_ready() const noexcept { return done(); }
  void await_suspend(co::coroutine_handle<> awaiting) noexcept { h_.promise().continuation = awaiting; }
  void await_resume() { rethrow(); }

 private:
  explicit Task(handle h) noexcept : h_(h) {}
  void rethrowstored();
  void release() noexcept;
  handle h_;
};

// The event procedure of a control or a window: a plain `void()` callable, for a procedure that
// never waits, or one that returns a Task. Either way the caller gets a Task.
class Handler {
 public:
  Handler() = default;
  Handler(std::nullptr_t) {}
  template <class F, class = std::enable_if_t<std::is_invocable_v<F&> && !std::is_same_v<std::decay_t<F>, Handler>>>
  Handler(F f) {
    if constexpr (std::is_same_v<std::invoke_result_t<F&>, Task>)
      fn_ = std::move(f);
    else
      fn_ = [f = std::move(f)]() mutable -> Task {
        f();
        return Task{};
      };
  }
  explicit operator bool() const noexcept { return static_cast<bool>(fn_); }
  Task operator()() const { return fn_(); }

 private:
  std::function<Task()> fn_;
};

}  // namespace zen
