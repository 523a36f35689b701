// The task's out-of-line parts and the pool its frames come from.
#include "core/task.h"

#include <bit>
#include <new>

namespace zen {

namespace framepool {
namespace {

// Blocks of 64, 128, ... 4096 bytes; a larger frame goes to the general allocator.
constexpr std::size_t kSmallest = 64;
constexpr int kClasses = 7;

struct Block {
  Block* next;
};

int sizeclass(std::size_t n) {
  if (n > kSmallest << (kClasses - 1)) return -1;
  return n <= kSmallest ? 0 : static_cast<int>(std::bit_width((n - 1) / kSmallest));
}

// The free blocks. When the thread ends they go back to the general allocator, and so does
// every frame freed after that (a game destroyed with the program's statics).
constinit thread_local Block* freelist[kClasses] = {};
constinit thread_local bool closed = false;

struct Reaper {
  ~Reaper() {
    closed = true;
    for (Block*& head : freelist)
      while (head) ::operator delete(std::exchange(head, head->next));
  }
};

}  // namespace

void* take(std::size_t n) {
  const int c = sizeclass(n);
  if (c < 0) return ::operator new(n);
  Block*& head = freelist[c];
  if (Block* b = head) {
    head = b->next;
    return b;
  }
  thread_local Reaper reaper;  // its clean-up is registered before the first block is made
  (void)reaper;
  return ::operator new(kSmallest << c);
}

void give(void* p, std::size_t n) noexcept {
  const int c = sizeclass(n);
  if (c < 0 || closed) {
    ::operator delete(p);
    return;
  }
  Block* b = static_cast<Block*>(p);
  Block*& head = freelist[c];
  b->next = head;
  head = b;
}

}  // namespace framepool

void Task::Final::await_suspend(handle h) noexcept {
  promise_type& p = h.promise();
  // The awaiting coroutine may destroy this frame as it goes on: nothing here touches it after.
  if (co::coroutine_handle<> c = p.continuation)
    c.resume();
  else if (p.detached)
    h.destroy();
}

void Task::rethrowstored() { std::rethrow_exception(std::exchange(h_.promise().error, nullptr)); }

void Task::destroy() noexcept {
  if (h_) std::exchange(h_, nullptr).destroy();
}

void Task::release() noexcept {
  if (!h_) return;
  handle h = std::exchange(h_, nullptr);
  // Finished, or awaited by a coroutine that is itself being destroyed: it goes now. Otherwise
  // it runs on by itself.
  if (h.done() || h.promise().continuation)
    h.destroy();
  else
    h.promise().detached = true;
}

}  // namespace zen
