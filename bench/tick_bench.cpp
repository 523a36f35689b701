// Benchmarks of the market: one tick of the core with no screen, and a year of play at the
// default speed through the headless driver, news events included.
#include <benchmark/benchmark.h>

#include "core/constants.h"
#include "core/game.h"
#include "sim/driver.h"

namespace {

// A game at level 0, started as a player would, on a platform that shows nothing.
struct NullGame {
  zen::NullPlatform port;
  zen::Game g{port};
  NullGame() {
    g.keep(g.start());
    g.keep(g.Form1.hajime_Click());  // the question takes its first button, Yes
    g.keep(g.levelset.Command1_Click());
  }
};

// Starts the year again before its last tick, so that every measured tick is an ordinary one
// and the game never reaches its ten-year end.
void newyear(zen::Game& g) {
  g.chartclear();
  g.s.chartx = 0;
  g.s.year = 1;
}

void BM_Tick(benchmark::State& state) {
  NullGame game;
  zen::Game& g = game.g;
  for (auto _ : state) {
    g.keep(g.Form1.Timer1_Timer());
    if (g.s.chartx >= zen::kChartW - 20) {
      state.PauseTiming();
      newyear(g);
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Tick);

// 282 ticks of 1000 ms and the 14 to 28 news events that fall due meanwhile, driven by the
// driver's virtual clock with no transcript.
void BM_YearOfPlay(benchmark::State& state) {
  zen::sim::Driver d(nullptr);
  d.start();
  d.command({"answer", "yes"});
  d.command({"click", "Form1.hajime"});
  d.command({"click", "levelset.Command1"});
  constexpr int kTicks = 282;
  for (auto _ : state) {
    d.wait(kTicks * 1000);
    state.PauseTiming();
    newyear(d.game);
    state.ResumeTiming();
  }
  state.counters["per_tick"] = benchmark::Counter(static_cast<double>(state.iterations()) * kTicks,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_YearOfPlay)->Unit(benchmark::kMicrosecond);

}  // namespace
