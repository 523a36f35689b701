#include "tests/qt/replay/watchdog.h"

#include <execinfo.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace zenqt {

namespace {
std::atomic<std::uint64_t> beats{0};

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// A crash of the front end says where it happened: a fault that a busy machine brings out once in
// many runs is otherwise only "Segmentation fault". (The sanitizers print their own report.)
void crashed(int sig) {
  const char head[] = "zenitron2-replay: crashed; the stack:\n";
  (void)!write(STDERR_FILENO, head, sizeof head - 1);
  void* frames[64];
  backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
  signal(sig, SIG_DFL);
  raise(sig);
}

void oncrash() {
  void* frames[1];
  backtrace(frames, 1);  // loads what backtrace needs now, not inside the handler
  for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) signal(sig, crashed);
}
#else
void oncrash() {}
#endif

}  // namespace

void heartbeat() { beats.fetch_add(1, std::memory_order_relaxed); }
std::uint64_t replayheartbeat() { return beats.load(std::memory_order_relaxed); }

void watchdog(int seconds) {
  oncrash();
  std::thread([seconds] {
    std::uint64_t last = replayheartbeat();
    auto since = std::chrono::steady_clock::now();
    for (;;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
      const std::uint64_t now = replayheartbeat();
      if (now != last) {
        last = now;
        since = std::chrono::steady_clock::now();
      } else if (std::chrono::steady_clock::now() - since > std::chrono::seconds(seconds)) {
        std::fprintf(stderr, "zenitron2-replay: the replay has not moved for %d s: a hang of the front end\n", seconds);
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(3);
      }
    }
  }).detach();
}


}  // namespace zenqt
