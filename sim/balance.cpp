// The market's feel per game year, the goals of the balance study and the search over constants.
#include "sim/balance.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <sstream>

#include "core/game.h"
#include "sim/autoplay.h"

namespace zen::sim {

// Measures how the rate moves in each game, scores a study against its goals and tries out sets of
// constants. playgame feeds a FeelRecorder after every tick and news event and calls finish once
// at the end, which leaves whole years and run lengths in the GameFeel. feelof pools these over a
// cell's games for the feel reports, and goals combines them with the win shares and win years of
// the strategies. search runs a full study for each candidate and prints one row from the same
// figures, so a changed goal also changes its ranking.
std::string_view newskindname(int kind) {
  static constexpr std::string_view names[kNewsKinds] = {"resign", "boj+", "three+", "boj-", "three-", "g7", "silent"};
  return kind >= 0 && kind < kNewsKinds ? names[kind] : "";
}

namespace {

// The recorder counts this many ticks from the first one it sees and never asks the game for its
// year, so in a continued game its years start at the point of loading.
constexpr int kYearTicks = 283;

// Compares the whole caption, so these texts must match the game's news lines character for
// character. An empty or other line gives -1; Silent is decided in afternews, not here.
int kindof(std::string_view line) {
  if (line == "内閣総理大臣辞任 － ？？？") return Resign;
  if (line == "日銀単独介入－ドル買い－円安方向") return BojUp;
  if (line == "日独米３国協調介入－円安方向") return ThreeUp;
  if (line == "日銀単独介入－ドル売り－円高方向") return BojDown;
  if (line == "日独米３国協調介入－円高方向") return ThreeDown;
  if (line == "７ケ国蔵相会議（Ｇ７）開催") return G7;
  return -1;
}

}  // namespace

void FeelRecorder::aftertick(Game& g) {
  const double tts = g.s.ttsrate;
  // A new year starts its extremes from its own first tick, not from the year before.
  if (ticks_ == 0) lo_ = hi_ = tts;
  lo_ = std::min(lo_, tts);
  hi_ = std::max(hi_, tts);
  // last_ carries over from year to year, so the step across a boundary counts for the new year.
  // The very first tick is measured against the initial 100.05.
  year_.jump = std::max(year_.jump, static_cast<float>(std::abs(tts - last_)));
  inband_ += tts >= 80 && tts <= 120;
  // An unchanged rate keeps the old direction and lengthens the run. The old run is closed before
  // this tick is counted, so the turning tick belongs to the new one: from 100.05, the ticks 101,
  // 102, 102, 101 record an upward run of 3 and open a downward run of 1.
  const int dir = tts > last_ ? 1 : tts < last_ ? -1 : dir_;
  if (dir != dir_) endrun();
  dir_ = dir;
  ++run_;
  last_ = tts;
  // Only a full year is stored. The run and its direction are not reset, so a run may span two
  // years.
  if (++ticks_ == kYearTicks) {
    year_.range = static_cast<float>(hi_ - lo_);
    year_.inband = static_cast<float>(inband_) / kYearTicks;
    out_.years.push_back(year_);
    year_ = YearFeel{};
    ticks_ = inband_ = 0;
  }
}

void FeelRecorder::afternews(Game& g) {
  Window* f = g.window("Form1");
  // last_ is still the TTS of the latest tick, so comparing it with the current rate shows whether
  // the news moved it. It is not updated here, so the next tick's jump includes the intervention:
  // 79 at the tick, 85 after the news and 85.5 at the next tick make a jump of 6.5.
  const int kind = f ? kindof(f->ctl("keijiban").caption) : -1;
  // A news event with an empty line moved the rate only if it intervened unannounced.
  if (kind >= 0) ++year_.news[kind];
  else if (g.s.ttsrate != last_ && (last_ < 80 || last_ > 120)) ++year_.news[Silent];
}

void FeelRecorder::endrun() {
  // Runs beyond the table share the last bin, so one of 60 ticks lands in runs[47]. An empty run
  // is skipped, so the first turn of a game adds nothing.
  if (run_ > 0) ++out_.runs[std::min<std::size_t>(run_, out_.runs.size() - 1)];
  run_ = 0;
}

void FeelRecorder::finish() { endrun(); }

namespace {

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  // Nearest rank: for an even count the median is the lower middle value, as with 4 values, where
  // rank 2 is v[1].
  std::size_t k = static_cast<std::size_t>(std::ceil(p * static_cast<double>(v.size())));
  return v[std::clamp<std::size_t>(k, 1, v.size()) - 1];
}

// The p-th share of a histogram of whole numbers.
double histpercentile(const std::array<std::uint64_t, 48>& h, double p) {
  std::uint64_t n = 0;
  for (auto c : h) n += c;
  if (n == 0) return 0;
  // The same nearest rank as percentile, found by adding up bins instead of sorting. With 5 runs
  // of length 1, 3 of length 2 and 2 of length 3, the median is rank 5, length 1, and p90 is rank
  // 9, length 3.
  const std::uint64_t k = std::max<std::uint64_t>(1, static_cast<std::uint64_t>(std::ceil(p * static_cast<double>(n))));
  std::uint64_t seen = 0;
  for (std::size_t i = 0; i < h.size(); ++i)
    if ((seen += h[i]) >= k) return static_cast<double>(i);
  return static_cast<double>(h.size() - 1);
}

struct Feel {
  std::size_t years = 0;
  double range[3], inband[3], jump[3], runs[3], news[kNewsKinds][3];
};

Feel feelof(const StudyCell& c) {
  // Zeroed, and percentile gives 0 for an empty list, so a cell without whole years is told apart
  // only by years being 0.
  Feel f{};
  std::vector<double> range, inband, jump, news[kNewsKinds];
  std::array<std::uint64_t, 48> runs{};
  for (const GameResult& g : c.games) {
    // Years are pooled, not averaged per game, so a long game weighs more than a short one. The
    // runs below also cover ticks of years that were never completed.
    for (const YearFeel& y : g.feel.years) {
      range.push_back(y.range);
      inband.push_back(y.inband);
      jump.push_back(y.jump);
      for (int k = 0; k < kNewsKinds; ++k) news[k].push_back(y.news[k]);
    }
    for (std::size_t i = 0; i < runs.size(); ++i) runs[i] += g.feel.runs[i];
  }
  f.years = range.size();
  const double ps[3] = {0.1, 0.5, 0.9};
  for (int i = 0; i < 3; ++i) {
    f.range[i] = percentile(range, ps[i]);
    f.inband[i] = 100 * percentile(inband, ps[i]);
    f.jump[i] = percentile(jump, ps[i]);
    f.runs[i] = histpercentile(runs, ps[i]);
    for (int k = 0; k < kNewsKinds; ++k) f.news[k][i] = percentile(news[k], ps[i]);
  }
  return f;
}

std::string triple(const double v[3], int decimals) {
  char b[64];
  std::snprintf(b, sizeof b, "%.*f/%.*f/%.*f", decimals, v[0], decimals, v[1], decimals, v[2]);
  return b;
}

const StudyCell* findcell(const std::vector<StudyCell>& cells, int level, std::string_view strategy) {
  for (const StudyCell& c : cells)
    if (c.level == level && c.strategy == strategy) return &c;
  return nullptr;
}

double winshare(const StudyCell* c) {
  // A missing cell counts as one without wins, so goals can run on a partial study, though its
  // scores mean something only when all 25 cells are there.
  if (!c || c->games.empty()) return 0;
  double w = 0;
  for (const GameResult& g : c->games) w += g.outcome == Outcome::Goal;
  return 100 * w / static_cast<double>(c->games.size());
}

// Gives 0 when no game was won, which goals then uses as if it were a year.
double medianwinyear(const StudyCell* c) {
  std::vector<double> y;
  if (c)
    for (const GameResult& g : c->games)
      if (g.outcome == Outcome::Goal) y.push_back(g.year);
  return percentile(y, 0.5);
}

}  // namespace

void reportfeel(std::ostream& out, const std::vector<StudyCell>& cells) {
  // Each column is p10/median/p90 over the cell's whole game years (runs: over all its runs).
  out << "level strategy    years  range yen        run ticks  in 80-120 %     jump yen";
  for (int k = 0; k < kNewsKinds; ++k) {
    char b[32];
    std::snprintf(b, sizeof b, "  %-8s", std::string(newskindname(k)).c_str());
    out << b;
  }
  out << "\n";
  for (const StudyCell& c : cells) {
    Feel f = feelof(c);
    // A cell whose games all ended in their first year has no whole year to show.
    auto years = [&](const double v[3], int decimals) { return f.years ? triple(v, decimals) : std::string("-"); };
    char line[256];
    // The runs skip the years helper, because they are recorded even when no year was completed.
    std::snprintf(line, sizeof line, "%5d %-10s %6zu  %-15s %-10s %-13s %-12s", c.level, c.strategy.c_str(), f.years,
                  years(f.range, 1).c_str(), triple(f.runs, 0).c_str(), years(f.inband, 0).c_str(),
                  years(f.jump, 1).c_str());
    out << line;
    for (int k = 0; k < kNewsKinds; ++k) {
      std::snprintf(line, sizeof line, "  %-8s", years(f.news[k], 0).c_str());
      out << line;
    }
    out << "\n";
  }
}

void reportfeelcsv(std::ostream& out, const std::vector<StudyCell>& cells) {
  out << "level,strategy,years";
  for (const char* s : {"range", "run", "inband", "jump"})
    for (const char* p : {"p10", "median", "p90"}) out << "," << s << "_" << p;
  for (int k = 0; k < kNewsKinds; ++k)
    for (const char* p : {"p10", "median", "p90"}) out << "," << newskindname(k) << "_" << p;
  out << "\n";
  for (const StudyCell& c : cells) {
    Feel f = feelof(c);
    out << c.level << "," << c.strategy << "," << f.years;
    // This order must match the names in the heading loop. A cell without whole years prints zeros
    // here, not dashes, so readers of the CSV need the years column.
    for (const double* v : {f.range, f.runs, f.inband, f.jump})
      for (int i = 0; i < 3; ++i) out << "," << v[i];
    for (int k = 0; k < kNewsKinds; ++k)
      for (int i = 0; i < 3; ++i) out << "," << f.news[k][i];
    out << "\n";
  }
}

std::vector<GoalMiss> goals(const std::vector<StudyCell>& cells) {
  // Indexed from 0, while the goal texts count levels from 1: index 2 is level 3. A strategy's
  // share is the percentage of its games that ended in Outcome::Goal.
  double idle[5], random[5], forward[5], trend[5], expert[5];
  for (int l = 0; l < 5; ++l) {
    idle[l] = winshare(findcell(cells, l, "idle"));
    random[l] = winshare(findcell(cells, l, "random"));
    forward[l] = winshare(findcell(cells, l, "forward"));
    trend[l] = winshare(findcell(cells, l, "trend"));
    expert[l] = winshare(findcell(cells, l, "expert"));
  }
  std::vector<GoalMiss> m;
  double v = 0;
  for (double x : idle) v += x;
  m.push_back({"idle never wins", v});
  m.push_back({"random at most 10% at level 1", std::max(0.0, random[0] - 10)});
  v = 0;
  for (int l = 2; l < 5; ++l) v += std::max(0.0, random[l] - 1);
  m.push_back({"random at most 1% from level 3", v});
  // A tie counts as missing by a tenth of a point: the fall must be strict.
  v = 0;
  // With the expert at 40% on one level, 39% on the next adds 0, 40% adds 0.1 and 45% adds 5.1.
  for (int l = 0; l < 4; ++l) v += expert[l + 1] >= expert[l] ? expert[l + 1] - expert[l] + 0.1 : 0;
  m.push_back({"expert falls from level to level", v});
  m.push_back({"expert at least 60% at level 1", std::max(0.0, 60 - expert[0])});
  // At most one of the two terms is above 0: a share of 30% misses by 5, one of 1% by 2.
  m.push_back({"expert 3% to 25% at level 5", std::max(0.0, expert[4] - 25) + std::max(0.0, 3 - expert[4])});
  v = 0;
  // With the expert at 20%, forward at 12% misses by 2. A strategy that beats the expert from
  // level 3 on also counts in the next goal.
  for (int l = 2; l < 5; ++l) v += std::max(0.0, forward[l] - expert[l] / 2) + std::max(0.0, trend[l] - expert[l] / 2);
  m.push_back({"forward, trend at most half the expert from level 3", v});
  v = 0;
  for (int l = 0; l < 5; ++l) v += std::max(0.0, forward[l] - expert[l]) + std::max(0.0, trend[l] - expert[l]);
  m.push_back({"forward, trend never above the expert", v});
  // Medians of 6 and 8 years meet this; 6 and 6 miss by 1. If the expert never wins at level 5 its
  // median is 0, and a level 1 median of 6 misses by 7.
  m.push_back({"expert wins later at level 5 (years)",
               std::max(0.0, medianwinyear(findcell(cells, 0, "expert")) + 1 - medianwinyear(findcell(cells, 4, "expert")))});
  // The market left alone: no jump of 20 yen or more between two ticks, and a year that spans more
  // than 90 to 110 does.
  double jump = 0, range = 0;
  if (const StudyCell* c = findcell(cells, 0, "idle")) {
    Feel f = feelof(*c);
    // The jump goal concerns the worst single year, so it takes the maximum over all whole years
    // instead of a percentile from feelof. The range goal uses the median.
    for (const GameResult& g : c->games)
      for (const YearFeel& y : g.feel.years) jump = std::max(jump, static_cast<double>(y.jump));
    range = f.range[1];
  }
  m.push_back({"no jump of 20 yen (yen)", std::max(0.0, jump - 19.99)});
  m.push_back({"a year spans 20 yen (median, yen)", std::max(0.0, 20 - range)});
  return m;
}

void reportgoals(std::ostream& out, const std::vector<StudyCell>& cells) {
  for (const GoalMiss& g : goals(cells)) {
    char line[160];
    // An exact comparison works because a met goal is a plain 0 from max or from an empty sum. A
    // jump of exactly 20 yen misses by 0.01 and prints as "by 0.0".
    if (g.miss == 0) std::snprintf(line, sizeof line, "  met     %s\n", g.goal.c_str());
    else std::snprintf(line, sizeof line, "  missed  %s, by %.1f\n", g.goal.c_str(), g.miss);
    out << line;
  }
}

namespace {

// "1-3" or "3,6,9" or "5".
bool parselist(const std::string& s, std::vector<int>& out) {
  out.clear();
  std::stringstream in(s);
  std::string part;
  while (std::getline(in, part, ',')) {
    int a, b;
    char dash, tail;
    // tail catches leftovers: "1-3" fills three fields, "1-3x" four and is refused. A single "5"
    // fills one field and falls to the next branch, while "3-1" fits neither. The bound of 100
    // keeps one range from flooding the grid.
    if (std::sscanf(part.c_str(), "%d%c%d%c", &a, &dash, &b, &tail) == 3 && dash == '-' && a <= b && b - a < 100) {
      for (int v = a; v <= b; ++v) out.push_back(v);
    } else if (std::sscanf(part.c_str(), "%d%c", &a, &tail) == 1) {
      out.push_back(a);
    } else {
      return false;
    }
  }
  return !out.empty();
}

}  // namespace

bool parsegrid(const std::string& grid, std::vector<Constants>& out) {
  std::vector<std::string> parts;
  std::stringstream in(grid);
  std::string part;
  while (std::getline(in, part, '/')) parts.push_back(part);
  if (parts.size() != 5) return false;
  std::vector<int> v[5];
  for (int i = 0; i < 5; ++i)
    if (!parselist(parts[i], v[i])) return false;
  // Text that cannot be parsed leaves out as it was; from here on it is replaced, even if no
  // combination proves valid. "1-2/3/4/5/6,7" makes 4 combinations before validconstants sifts
  // them, with the last list varying fastest.
  out.clear();
  for (int a : v[0])
    for (int b : v[1])
      for (int c : v[2])
        for (int d : v[3])
          for (int e : v[4]) {
            Constants k{a, b, c, d, e};
            if (validconstants(k)) out.push_back(k);
          }
  return !out.empty();
}

void search(std::ostream& out, const std::vector<Constants>& candidates, std::uint64_t n, std::uint64_t seed,
            unsigned threads) {
  // goals needs all five strategies at all five levels, and the idle cell at level 0 is
  // dereferenced below without a check. A candidate thus costs 25 × n games.
  const std::vector<std::string> strats = {"idle", "random", "forward", "trend", "expert"};
  out << "# " << candidates.size() << " candidates, " << n
      << " games a level and strategy. Wins in percent for levels 1..5; missed: goals missed, and the sum "
         "of their misses\n";
  out << "Ka Kb Kc Kd Ke | random                   | forward                  | trend                    | expert  "
         "                      | win year 1/5 | range  jump | missed\n";
  for (const Constants& k : candidates) {
    // Every candidate gets the same seed, so rows differ by their constants and not by the luck of
    // their starts.
    std::vector<StudyCell> cells = runstudy({0, 1, 2, 3, 4}, strats, n, seed, threads, k);
    char line[512];
    int at = std::snprintf(line, sizeof line, "%2d %2d %2d %2d %2d |", k.K_a, k.K_b, k.K_c, k.K_d, k.K_e);
    for (const char* s : {"random", "forward", "trend", "expert"}) {
      for (int l = 0; l < 5; ++l)
        at += std::snprintf(line + at, sizeof line - at, s == std::string_view("expert") ? " %5.1f" : " %4.1f",
                            winshare(findcell(cells, l, s)));
      at += std::snprintf(line + at, sizeof line - at, " |");
    }
    Feel f = feelof(*findcell(cells, 0, "idle"));
    double jump = 0;
    for (const GameResult& g : findcell(cells, 0, "idle")->games)
      for (const YearFeel& y : g.feel.years) jump = std::max(jump, static_cast<double>(y.jump));
    at += std::snprintf(line + at, sizeof line - at, "  %3.0f %3.0f       | %5.1f %5.1f |",
                        medianwinyear(findcell(cells, 0, "expert")), medianwinyear(findcell(cells, 4, "expert")),
                        f.range[1], jump);
    int missed = 0;
    double total = 0;
    for (const GoalMiss& g : goals(cells)) {
      missed += g.miss > 0;
      // Adds percentage points, years and yen as they are, so the sum is only a rough way to rank
      // candidates.
      total += g.miss;
    }
    std::snprintf(line + at, sizeof line - at, " %d %7.1f\n", missed, total);
    // Flushed per row, so a long search shows its progress and keeps finished rows if it is
    // stopped.
    out << line << std::flush;
  }
}

}  // namespace zen::sim
