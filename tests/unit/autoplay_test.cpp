// Autoplay: a game replays exactly from its seed, a study does not depend on the thread count,
// and the monkey — random clicks, answers and speeds — never breaks the game's invariants.
#include "sim/autoplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <sstream>
#include <thread>

#include "core/numbers.h"

namespace zen::sim {
namespace {

// The game's transcript, followed by how it ended.
std::string transcript(const std::string& strategy, int level, std::uint64_t seed) {
  std::ostringstream out;
  PlayOptions o;
  o.level = level;
  o.strategy = strategy;
  o.seed = seed;
  o.transcript = &out;
  GameResult r = playgame(o);
  out << outcomename(r.outcome) << " " << numtext(r.total) << " " << r.year << " " << r.ticks << "\n";
  return out.str();
}

// Both programs that play whole games read --strategy by this one list.
TEST(Autoplay, StrategyListsExpandAllAnywhere) {
  const std::vector<std::string> five = strategies();
  const struct {
    const char* text;
    std::size_t count;  // 0: refused
  } cases[] = {{"all", 5}, {"idle", 1}, {"idle,all", 6}, {"all,steady", 6}, {"expert-nopush-notips,trend", 2},
               {"", 0},    {"idle,", 0}, {",idle", 0},    {"bogus", 0},      {"idle,,trend", 0}};
  for (const auto& c : cases) {
    std::vector<std::string> out{"kept"};
    EXPECT_EQ(strategylist(c.text, out), c.count > 0) << c.text;
    EXPECT_EQ(out.size(), c.count > 0 ? c.count : 1) << c.text;
  }
  std::vector<std::string> out;
  ASSERT_TRUE(strategylist("trend,all", out));
  EXPECT_EQ(out.front(), "trend");
  EXPECT_TRUE(std::equal(five.begin(), five.end(), out.begin() + 1));
}

TEST(Autoplay, AGameReplaysFromItsSeed) {
  for (const std::string& st : strategies()) {
    std::string a = transcript(st, 2, gameseed(7, 3));
    EXPECT_EQ(a, transcript(st, 2, gameseed(7, 3))) << st;
    EXPECT_NE(a, transcript(st, 2, gameseed(7, 4))) << st << ": games of one run must differ";
    EXPECT_EQ(a.rfind("show openning\nhide openning\nshow Form1\n", 0), 0u) << st;
  }
}

// The expert reads the windows and acts only by clicks and answers: the clicks it made, played
// back as a script on a fresh driver for the same game, give the same transcript to the end.
TEST(Autoplay, TheExpertPlaysOnlyByClicksAndAnswers) {
  for (auto [level, seed] : {std::pair{0, 11u}, {2, 12u}, {4, 13u}}) {
    std::ostringstream played, script;
    PlayOptions o;
    o.level = level;
    o.strategy = "expert";
    o.seed = gameseed(5, seed);
    o.transcript = &played;
    o.script = &script;
    GameResult r = playgame(o);
    EXPECT_NE(r.outcome, Outcome::Unfinished) << "level " << level;

    std::ostringstream replayed, err;
    Driver d(&replayed);
    preparegame(d, o);
    std::istringstream in(script.str());
    EXPECT_EQ(d.run(in, err), 0) << err.str();
    EXPECT_EQ(replayed.str(), played.str()) << "level " << level;
    EXPECT_TRUE(played.str().ends_with("end\n")) << "level " << level;
  }
}

TEST(Autoplay, StudyIsTheSameOnAnyNumberOfThreads) {
  auto run = [](unsigned threads) {
    std::ostringstream out;
    report(out, runstudy({0, 4}, strategies(), 6, 99, threads));
    return out.str();
  };
  const std::string one = run(1);
  EXPECT_EQ(one, run(4));
  EXPECT_EQ(one, run(1));
}

// Everything that must hold after every tick of any game, whatever the player did.
std::string broken(Driver& d, const GameResult& r, bool aftertick) {
  Game& g = d.game;
  const GameState& s = g.s;
  if (s.contractcount != static_cast<int>(g.contracts().size())) return "contractcount differs from the contracts";
  if (g.yoyaku1ran.List1 && g.yoyaku1ran.List1->items.size() != g.contracts().size())
    return "the contract list does not show the contracts";
  for (std::string_view f : fieldnames()) {
    double v = 0;
    getfield(s, f, v);
    if (!std::isfinite(v)) return std::string(f) + " is not finite";
  }
  if (aftertick && s.ttbrate != Int((s.ttsrate - 2) * 100) / 100)
    return "TTB is not TTS - 2 after a tick: " + numtext(s.ttsrate) + " / " + numtext(s.ttbrate);
  if (r.endtick && r.ticks > r.endtick) return "a tick ran after the game had ended";
  return "";
}

TEST(Autoplay, MonkeyKeepsTheInvariants) {
  constexpr std::uint64_t kGames = 4000;
  std::atomic<std::uint64_t> next{0};
  std::mutex m;
  std::string failure;
  auto work = [&] {
    for (std::uint64_t i; (i = next.fetch_add(1)) < kGames;) {
      PlayOptions o;
      o.level = static_cast<int>(i % 5);
      o.strategy = "random";
      o.seed = gameseed(2024, i);
      o.keepclicking = true;
      std::string why;
      o.check = [&why](Driver& d, const GameResult& r, bool aftertick) {
        if (why.empty()) why = broken(d, r, aftertick);
      };
      GameResult r = playgame(o);
      if (!why.empty()) {
        std::lock_guard<std::mutex> lock(m);
        if (failure.empty())
          failure = "game " + std::to_string(i) + " (level " + std::to_string(o.level) +
                    ", replay with --autoplay 1 --strategy random --seed 2024 --replay " + std::to_string(i) + "): " + why;
      }
      (void)r;
    }
  };
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < std::max(2u, std::thread::hardware_concurrency()); ++t) pool.emplace_back(work);
  for (auto& t : pool) t.join();
  EXPECT_EQ(failure, "");
}

}  // namespace
}  // namespace zen::sim
