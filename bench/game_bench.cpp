// Benchmark of whole games without a screen: ten years with a player who deals, borrows and
// books forward contracts, and the autoplay strategies' games.
#include <benchmark/benchmark.h>

#include "sim/autoplay.h"

namespace {

using zen::sim::Driver;

// Deals a little every few ticks, borrows once a year, books a forward dollar buy every other
// month, and parks yen beyond 5000億 in dollars so that the goal (which counts yen only) is not
// reached before the ten years are over. With the seed and level below it plays all ten years.
class Busy : public zen::sim::Player {
 public:
  void act(Driver& d) override {
    const zen::GameState& s = d.game.s;
    if (s.chartx == lastx_) return;
    lastx_ = s.chartx;
    ++ticks_;
    if (s.year != borrowed_ && s.chartx <= 40) {
      borrowed_ = s.year;
      d.port.answers.push_back(zen::Answer::Ok);
      d.click("Form1.kariire");
      d.port.answers.clear();
    }
    if (ticks_ % 48 == 0 && s.ttsrate > 85 && s.ttsrate < 115 && s.yenheld >= 3e9) {
      d.click("Form1.sakimono");
      d.click("yoyaku.Option1(1)");
      d.port.answers.push_back(zen::Answer::Ok);
      d.click("yoyaku.okok");
      d.click("yoyaku.Command1");
    }
    if (s.yenheld > 5e11 && s.dollarheld < 3e9) d.click("Form1.buy(0)");
    if (ticks_ % 7 == 0) d.click(ticks_ % 14 ? "Form1.buy(3)" : "Form1.sale(3)");
  }

 private:
  double lastx_ = -1;
  long ticks_ = 0;
  int borrowed_ = 0;
};

void BM_TenYearGame(benchmark::State& state) {
  zen::sim::PlayOptions o;
  o.level = 4;
  o.seed = 3;
  zen::sim::GameResult r;
  for (auto _ : state) {
    Busy player;
    r = zen::sim::playgame(o, player);
    benchmark::DoNotOptimize(r);
  }
  state.counters["ticks"] = static_cast<double>(r.ticks);
  state.counters["year"] = r.year;
  state.SetLabel(std::string(zen::sim::outcomename(r.outcome)));
}
BENCHMARK(BM_TenYearGame)->Unit(benchmark::kMillisecond);

void BM_AutoplayGame(benchmark::State& state, const char* strategy) {
  zen::sim::PlayOptions o;
  o.level = 0;
  o.strategy = strategy;
  std::uint64_t i = 0, ticks = 0, games = 0;
  for (auto _ : state) {
    o.seed = zen::sim::gameseed(1, i++);
    zen::sim::GameResult r = zen::sim::playgame(o);
    ticks += r.ticks;
    ++games;
  }
  state.counters["ticks/game"] = static_cast<double>(ticks) / static_cast<double>(games ? games : 1);
}
BENCHMARK_CAPTURE(BM_AutoplayGame, forward, "forward")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AutoplayGame, trend, "trend")->Unit(benchmark::kMillisecond);

}  // namespace

// The driver's addcontract with the contract list window open, which shows every line: each
// booking adds one line to the list, so the time per contract stays the same as the list grows.
void BM_AddContractsListOpen(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    Driver d(nullptr);
    d.start();
    for (const char* l : {"answer yes", "click Form1.hajime", "click levelset.Command1", "answer ok",
                          "click Form1.Command1"})
      d.command(Driver::words(l));
    const auto add = Driver::words("addcontract \"3年7月に$１０億を72.03円/$のレートで買います。\"");
    for (int i = 0; i < n; ++i) d.command(add);
    benchmark::DoNotOptimize(d.game.s.contractcount);
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_AddContractsListOpen)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond)->Complexity();
