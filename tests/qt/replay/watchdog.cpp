#include "tests/qt/replay/watchdog.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace zenqt {

namespace {
std::atomic<std::uint64_t> beats{0};
}  // namespace

void heartbeat() { beats.fetch_add(1, std::memory_order_relaxed); }
std::uint64_t replayheartbeat() { return beats.load(std::memory_order_relaxed); }

void watchdog(int seconds) {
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
