#include "tests/qt/replay/games.h"

#include <cstdio>
#include <memory>

#include "core/numbers.h"
#include "tests/qt/replay/menumonkey.h"
#include "tests/qt/replay/replayfront.h"
#include "tests/qt/replay/testapp.h"
#include "tests/qt/replay/watchdog.h"

namespace zenqt {

using zen::sim::GameResult;
using zen::sim::PlayOptions;

std::string describe(const GameResult& r) {
  return std::string(zen::sim::outcomename(r.outcome)) + " in year " + std::to_string(r.year) + " after " +
         std::to_string(r.ticks) + " ticks, yen " + zen::numtext(r.yen) + ", dollars " + zen::numtext(r.dollars);
}

bool same(const GameResult& a, const GameResult& b) {
  return a.outcome == b.outcome && a.year == b.year && a.ticks == b.ticks && a.endtick == b.endtick &&
         a.yen == b.yen && a.dollars == b.dollars && a.total == b.total;
}

// Interjects clicks on the menu titles and on the entries that open a window into a player's

WidgetRun playwidgets(const GameSpec& g, bool menus, std::ostream* transcript) {
  PlayOptions o;
  o.transcript = transcript;
  o.level = g.level;
  o.strategy = g.strategy;
  o.seed = g.seed;
  o.save = g.save;
  WidgetRun run;
  o.front = [&run](zen::sim::Driver& d) {
    auto f = std::make_unique<ReplayFront>(d.game);
    f->onfault = [&run](const std::string& what) {
      if (run.faults.size() < 20) std::fprintf(stderr, "zenitron2-replay: front end: %s\n", what.c_str());
      run.faults.push_back(what);
    };
    return f;
  };
  inloop([&] {
    std::unique_ptr<zen::sim::Player> player = zen::sim::makeplayer(g.strategy, zen::Rng::mix(g.seed + 1));
    if (!player) player = zen::sim::makeplayer("idle", 0);
    if (menus) {
      MenuMonkey monkey(*player, zen::Rng::mix(g.seed + 2));
      run.result = zen::sim::playgame(o, monkey);
    } else {
      run.result = zen::sim::playgame(o, *player);
    }
  });
  return run;
}

GameResult playdriver(const GameSpec& g) {
  // The driver's games are the replay moving too (the endings' search plays up to a thousand
  // games a kind before a window is shown): not a hang of the front end.
  heartbeat();
  PlayOptions o;
  o.level = g.level;
  o.strategy = g.strategy;
  o.seed = g.seed;
  o.save = g.save;
  return zen::sim::playgame(o);
}

// A saved game a moment before its bankruptcy: yen and dollars both below zero. A game started

}  // namespace zenqt
