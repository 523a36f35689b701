// The balance study beyond the outcome table: how the market feels in a game year, the goals the
// market constants are chosen by, and the search over candidate constants.
#pragma once
#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "core/constants.h"

namespace zen {
class Game;
}

namespace zen::sim {

struct StudyCell;

// The news events by what the news line says; "silent" is an intervention that the line does not
// announce (a kind other than 0, 1 and 2 while TTS is below 80 or above 120).
enum NewsKind { Resign, BojUp, ThreeUp, BojDown, ThreeDown, G7, Silent, kNewsKinds };
std::string_view newskindname(int kind);

// One whole game year of the market, as the rate boxes and the news line showed it.
struct YearFeel {
  float range = 0;   // highest TTS less the lowest, over the year's ticks
  float inband = 0;  // share of ticks with TTS from 80 to 120
  float jump = 0;    // the largest change of TTS from one tick to the next
  std::array<std::uint8_t, kNewsKinds> news{};
};

struct GameFeel {
  std::vector<YearFeel> years;            // whole years only: a game that ends mid-year leaves its last one out
  std::array<std::uint32_t, 48> runs{};   // runs[k]: runs of k ticks in one direction (the last counts k and more)
};

// Follows one game from the driver's timer events.
class FeelRecorder {
 public:
  explicit FeelRecorder(GameFeel& out) : out_(out) {}
  void aftertick(Game& g);
  void afternews(Game& g);
  void finish();  // the game is over: the run in progress counts

 private:
  void endrun();
  GameFeel& out_;
  YearFeel year_;
  double last_ = 100.05, lo_ = 0, hi_ = 0;
  int ticks_ = 0, inband_ = 0, dir_ = 0, run_ = 0;
};

// The feel table: p10 / median / p90 of each statistic for each cell; and the same as CSV.
void reportfeel(std::ostream& out, const std::vector<StudyCell>& cells);
void reportfeelcsv(std::ostream& out, const std::vector<StudyCell>& cells);

// How far a study (all five levels of idle, random, forward, trend and expert) is from the goals
// the constants are chosen by: one entry per goal, 0 when it is met, otherwise by how much it is
// missed (percentage points, years or yen).
struct GoalMiss {
  std::string goal;
  double miss;
};
std::vector<GoalMiss> goals(const std::vector<StudyCell>& cells);
void reportgoals(std::ostream& out, const std::vector<StudyCell>& cells);

// The search: every set of constants in the grid (each of the five a list like "1-3" or
// "3,6,9", joined by "/"), n games a cell, one line a candidate as it is done. False on a bad grid.
bool parsegrid(const std::string& grid, std::vector<Constants>& out);
void search(std::ostream& out, const std::vector<Constants>& candidates, std::uint64_t n, std::uint64_t seed,
            unsigned threads);

}  // namespace zen::sim
