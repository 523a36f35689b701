// One tick of the core with no screen, timed with the standard clock alone, so that the same
// program runs natively and as WebAssembly under node (bench/wasm-tick compares the two). The
// game is set up as BM_Tick sets it up; each year is started again before its last tick, out of
// the timing.
//   zenitron-tickloop [ROUNDS]     prints the median nanoseconds a tick over ROUNDS rounds
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/constants.h"
#include "core/game.h"

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  zen::NullPlatform port;
  zen::Game g{port};
  g.keep(g.start());
  g.keep(g.Form1.hajime_Click());  // the question takes its first button, Yes
  g.keep(g.levelset.Command1_Click());
  constexpr long kTicksPerRound = 200'000;
  std::vector<double> perTick;
  double check = 0;
  for (int r = 0; r <= rounds; ++r) {  // round 0 warms up
    std::chrono::steady_clock::duration spent{};
    for (long done = 0; done < kTicksPerRound;) {
      const auto start = std::chrono::steady_clock::now();
      while (g.s.chartx < zen::kChartW - 20 && done < kTicksPerRound) {
        g.keep(g.Form1.Timer1_Timer());
        ++done;
      }
      spent += std::chrono::steady_clock::now() - start;
      check += g.s.ttsrate;
      if (g.s.chartx >= zen::kChartW - 20) {
        g.chartclear();
        g.s.chartx = 0;
        g.s.year = 1;
      }
    }
    if (r > 0) perTick.push_back(std::chrono::duration<double, std::nano>(spent).count() / kTicksPerRound);
  }
  std::sort(perTick.begin(), perTick.end());
  std::printf("%.1f ns a tick (median of %d rounds of %ld ticks; %s)\n", perTick[perTick.size() / 2], rounds,
              kTicksPerRound, check > 0 ? "ok" : "?");
  return 0;
}
