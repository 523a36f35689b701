// Whole games through the widgets: a game of the autoplay's players on the game's real windows,
// and the same game played by the driver alone, to compare with.
#pragma once
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "sim/autoplay.h"

namespace zenqt {

struct GameSpec {
  int level = 0;
  std::string strategy;
  std::uint64_t seed = 0;
  std::string save;  // a save file to continue, or empty for a new game
};

struct WidgetRun {
  zen::sim::GameResult result;
  std::vector<std::string> faults;
};

// The game through the widgets, its transcript to `transcript` if not null; with `menus`, a
// menu monkey's clicks thrown in.
WidgetRun playwidgets(const GameSpec& g, bool menus, std::ostream* transcript);
// The same game by the driver alone.
zen::sim::GameResult playdriver(const GameSpec& g);

std::string describe(const zen::sim::GameResult& r);
bool same(const zen::sim::GameResult& a, const zen::sim::GameResult& b);

}  // namespace zenqt
