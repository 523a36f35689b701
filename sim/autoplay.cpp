// Autoplay: one whole game from "新規ゲーム" to the end of the program, many games on all
// cores, and the outcome report.
#include "sim/autoplay.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <thread>

#include "core/constants.h"
#include "core/numbers.h"

namespace zen::sim {

// Plays whole games by letting a Player act on a Driver, and boils many of them down to a table or
// CSV. playgame prepares the driver, hooks its callbacks, opens a new or saved game, then
// alternates one player step with one wait, while the hook on the game's timers fills in the
// GameResult. runstudy spreads such games over threads that take work from one shared counter, and
// the two reports reduce each cell to shares and percentiles through stats. Clock, salt and player
// seed all derive from the game's seed, which makes a single game repeatable.
std::string_view outcomename(Outcome o) {
  switch (o) {
    case Outcome::Goal: return "6000oku";
    case Outcome::Bankrupt: return "bankrupt";
    case Outcome::Customers: return "customers";
    case Outcome::Profit: return "profit";
    case Outcome::TenYears: return "tenyears";
    case Outcome::Unfinished: return "unfinished";
  }
  return "";
}

Answer Player::answer(std::string_view, std::string_view, Buttons b) {
  return b == Buttons::YesNo ? Answer::Yes : Answer::Ok;
}

bool wholearg(const char* s, unsigned long long& v, unsigned long long most) {
  // strtoull itself accepts leading blanks and a sign, and would turn "-1" into a huge number, so
  // the first character must be a digit. "12x" passes here but fails below, where parsing stops at
  // the x.
  if (!s || *s < '0' || *s > '9') return false;
  char* end = nullptr;
  // strtoull sets errno only on overflow and never clears it, so an old ERANGE would reject a good
  // number.
  errno = 0;
  v = std::strtoull(s, &end, 10);
  return *end == '\0' && errno != ERANGE && v <= most;
}

// The multiplier is odd, so different i give different products modulo 2^64. Mixing s first keeps
// runs with neighbouring seeds from sharing games in any simple pattern.
std::uint64_t gameseed(std::uint64_t s, std::uint64_t i) { return Rng::mix(Rng::mix(s) ^ (i * 0x9E3779B97F4A7C15ULL)); }

namespace {

Outcome outcomeof(GameEnd e) {
  switch (e) {
    case GameEnd::Goal: return Outcome::Goal;
    case GameEnd::Bankrupt: return Outcome::Bankrupt;
    case GameEnd::Customers: return Outcome::Customers;
    case GameEnd::Profit: return Outcome::Profit;
    case GameEnd::TenYears: return Outcome::TenYears;
    case GameEnd::None: break;
  }
  return Outcome::Unfinished;
}

// Clicks through whatever ending window is open, as a player would, up to Quit.
void clickthrough(Driver& d) {
  // Clicks one button at most per call, the first that the game does not refuse. A chain of
  // windows is therefore worked off over several passes of the loop in playgame.
  Game& g = d.game;
  for (Window* w : {static_cast<Window*>(&g.ending), static_cast<Window*>(&g.end6000),
                    static_cast<Window*>(&g.end10nen), static_cast<Window*>(&g.kubi)}) {
    Control* b = w->find("Command1");
    if (b && g.refusal(*w, *b) == Refusal::None) {
      d.click(w->name + ".Command1");
      return;
    }
  }
}

}  // namespace

GameResult playgame(const PlayOptions& o) {
  std::unique_ptr<Player> player = makeplayer(o.strategy, Rng::mix(o.seed + 1));
  // An unknown strategy name plays as idle instead of failing, so names from outside need checking
  // beforehand, as strategylist does.
  if (!player) player = makeplayer("idle", 0);
  return playgame(o, *player);
}

void preparegame(Driver& d, const PlayOptions& o) {
  d.port.now = Rng::mix(o.seed) % 86400000ULL;
  // The XOR gives the salt another input than the clock above, so the two are not the same mixed
  // number.
  d.game.rng.setSalt(Rng::mix(o.seed ^ 0x5A454E49ULL));
  d.game.constants = o.constants;
}

GameResult playgame(const PlayOptions& o, Player& player) {
  Driver d(o.transcript);
  preparegame(d, o);
  if (o.script) d.port.onaction = [&](const std::string& line) { *o.script << line << "\n"; };
  std::unique_ptr<Front> front = o.front ? o.front(d) : nullptr;
  d.port.front = front.get();
  GameResult r;
  bool over = false;
  d.port.chooser = [&](std::string_view t, std::string_view x, Buttons b) { return player.answer(t, x, b); };
  FeelRecorder feel(r.feel);
  // Runs after each timer event. The tick is counted before the ending is looked for, so an ending
  // in the 500th tick gives endtick 500, and any later tick shows as ticks above endtick. `over`
  // keeps the first ending from being overwritten, and the check comes last so that it sees the
  // updated result.
  d.port.afterfire = [&](const std::string& key) {
    if (key == "Form1.Timer2") feel.afternews(d.game);
    if (key != "Form1.Timer1") return;
    ++r.ticks;
    feel.aftertick(d.game);
    // Every ending fires inside a tick.
    if (!over && d.game.gameend != GameEnd::None) {
      over = true;
      r.outcome = outcomeof(d.game.gameend);
      r.year = d.game.gameendyear;
      r.endtick = r.ticks;
    }
    if (o.check) o.check(d, r, true);
  };

  d.start();
  if (!o.save.empty()) {
    // The title first, as a player opens the menu; the saved game then runs at once.
    d.storage->replace(o.save);
    d.click("Form1.game");
    d.click("Form1.dataload");
  } else {
    d.port.answers.push_back(Answer::Yes);
    d.click("Form1.hajime");
    d.click("levelset.Option1(" + std::to_string(std::clamp(o.level, 0, 4)) + ")");
    d.click("levelset.Command1");
  }

  // Ten years at the slowest speed take under two hours of game clock; a player who keeps the
  // market paused for longer than this does not finish.
  constexpr std::uint64_t kLimit = 6ULL * 3600 * 1000;
  // With keepclicking off, the first pass after an ending already goes to clickthrough; with it
  // on, the player acts 40 more times first.
  int afterwards = o.keepclicking ? 40 : 0;  // steps of clicking after an ending
  const std::uint64_t until = d.port.now + kLimit;
  while (!d.game.ended && d.port.now < until) {
    if (!over)
      player.act(d);
    else if (afterwards > 0) {
      --afterwards;
      player.act(d);
    } else {
      clickthrough(d);
    }
    // The click just made may have ended the program; leaving here keeps a needless wait out of
    // the script and off the clock.
    if (d.game.ended) break;
    // Read anew on each pass, so a speed the player has just chosen takes effect at once. The
    // bounds keep the clock moving: an interval of 50 waits 100 ms, one of 5000 waits 2000 ms.
    const int step = std::clamp(d.game.s.tickinterval, 100, 2000);
    if (o.script) *o.script << "wait " << step << "\n";
    d.wait(static_cast<std::uint64_t>(step));
  }
  const GameState& s = d.game.s;
  r.total = Int(s.dollarheld * s.ttbrate) + s.yenheld;
  r.yen = s.yenheld;
  r.dollars = s.dollarheld;
  // After an ending the year stays as the hook stored it. An unfinished game takes the current
  // year, held to 10.
  if (!over) r.year = std::min(s.year, 10);
  // The last run of ticks is still open here and must be counted before the final check reads the
  // result.
  feel.finish();
  if (o.check) o.check(d, r, false);
  // front is declared after d and so destroyed before it; clearing the pointer keeps the driver
  // from holding a dead front while it is torn down.
  d.port.front = nullptr;
  return r;
}

std::vector<StudyCell> runstudy(const std::vector<int>& levels, const std::vector<std::string>& strats,
                                std::uint64_t n, std::uint64_t seed, unsigned threads,
                                const Constants& constants) {
  std::vector<StudyCell> cells;
  // All cells and their n slots exist before a thread starts, and neither vector is resized
  // afterwards, so the references the workers take stay valid.
  for (int l : levels)
    for (const std::string& st : strats) cells.push_back({l, st, std::vector<GameResult>(n)});
  const std::uint64_t total = n * cells.size();
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  std::atomic<std::uint64_t> next{0};
  auto work = [&] {
    // Relaxed order is enough, as the counter only has to hand out each k once; the joins make the
    // results visible. With n = 100, k = 250 is game 50 of cell 2. With n = 0 the total is 0 and
    // the division is never reached.
    for (std::uint64_t k; (k = next.fetch_add(1, std::memory_order_relaxed)) < total;) {
      StudyCell& c = cells[k / n];
      const std::uint64_t i = k % n;
      PlayOptions o;
      o.level = c.level;
      o.strategy = c.strategy;
      // The seed depends on i and not on the cell, so game i has the same clock start and salt at
      // every level and strategy, and cells are compared on equal terms.
      o.seed = gameseed(seed, i);
      o.constants = constants;
      c.games[i] = playgame(o);  // each game owns its slot: nothing else is shared
    }
  };
  std::vector<std::thread> pool;
  // Starts at 1 because the calling thread works too.
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
  return cells;
}

namespace {

struct Stats {
  // Indexed by Outcome, whose order the columns of both reports repeat. Holds counts at first,
  // then percentages.
  double share[kOutcomes] = {};
  double total[3] = {};  // p10, median, p90
  double year[3] = {};
};

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  // Nearest rank, without interpolation: of 5 values, p = 0.1, 0.5 and 0.9 give ranks 1, 3 and 5,
  // so the result is always a value that occurred.
  std::size_t k = static_cast<std::size_t>(std::ceil(p * static_cast<double>(v.size())));
  return v[std::clamp<std::size_t>(k, 1, v.size()) - 1];
}

Stats stats(const StudyCell& c) {
  Stats s;
  std::vector<double> totals, years;
  for (const GameResult& g : c.games) {
    s.share[static_cast<int>(g.outcome)] += 1;
    totals.push_back(g.total);
    years.push_back(g.year);
  }
  // At least 1, so a cell without games shows shares of 0 instead of dividing by zero.
  const double n = std::max<double>(1, static_cast<double>(c.games.size()));
  for (double& x : s.share) x = 100 * x / n;
  const double ps[3] = {0.1, 0.5, 0.9};
  for (int i = 0; i < 3; ++i) {
    s.total[i] = percentile(totals, ps[i]);
    s.year[i] = percentile(years, ps[i]);
  }
  return s;
}

std::string fixed(double v, int decimals) {
  char b[64];
  std::snprintf(b, sizeof b, "%.*f", decimals, v);
  return b;
}

}  // namespace

void report(std::ostream& out, const std::vector<StudyCell>& cells) {
  // Shares in percent; totals in 億円 (10^8 yen).
  const char* head =
      "level strategy   games   6000oku bankrupt customers  profit tenyears unfinished"
      "   total p10   median      p90   year p10 med p90\n";
  out << head;
  for (const StudyCell& c : cells) {
    Stats s = stats(c);
    char line[512];
    std::snprintf(line, sizeof line, "%5d %-9s %6zu  %7s%% %7s%% %8s%% %6s%% %7s%% %8s%%  %10s %8s %8s   %8.0f %3.0f %3.0f\n",
                  c.level, c.strategy.c_str(), c.games.size(), fixed(s.share[0], 1).c_str(),
                  fixed(s.share[1], 1).c_str(), fixed(s.share[2], 1).c_str(), fixed(s.share[3], 1).c_str(),
                  fixed(s.share[4], 1).c_str(), fixed(s.share[5], 1).c_str(), fixed(s.total[0] / kOku, 0).c_str(),
                  fixed(s.total[1] / kOku, 0).c_str(), fixed(s.total[2] / kOku, 0).c_str(), s.year[0], s.year[1],
                  s.year[2]);
    out << line;
  }
}

void reportcsv(std::ostream& out, const std::vector<StudyCell>& cells) {
  out << "level,strategy,games,goal,bankrupt,customers,profit,tenyears,unfinished,"
         "total_p10,total_median,total_p90,year_p10,year_median,year_p90\n";
  for (const StudyCell& c : cells) {
    Stats s = stats(c);
    out << c.level << "," << c.strategy << "," << c.games.size();
    for (double x : s.share) out << "," << fixed(x, 2);
    // Totals go out in plain yen here, while the table divides them by kOku.
    for (double x : s.total) out << "," << numtext(x);
    for (double x : s.year) out << "," << numtext(x);
    out << "\n";
  }
}

}  // namespace zen::sim
