// `zenitron2-replay --autoplay N ...` and `--endings`: whole games on the game's widgets, each
// compared with the driver's.
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "sim/autoplay.h"
#include "tests/qt/replay/games.h"
#include "tests/qt/replay/mains.h"
#include "tests/qt/replay/savefixture.h"
#include "tests/qt/replay/testapp.h"

namespace zenqt {

namespace {

using zen::sim::GameResult;
using zen::sim::Outcome;

// The caller picks the stream: stdout when help was asked for, stderr after a rejected command
// line, so that the error text stays out of captured results.
void gamesusage(std::FILE* to) {
  std::fprintf(to,
               "usage: zenitron2-replay --autoplay N [--level 0..4|all] [--strategy NAME|all] [--seed S] [--menus]\n"
               "       zenitron2-replay --autoplay N --level L --strategy NAME [--seed S] [--menus] --replay I\n"
               "       zenitron2-replay --endings [--seed S]\n"
               "\n"
               "Plays whole games on the game's real windows (with QT_QPA_PLATFORM=offscreen, or\n"
               "on the desktop), by zenitron-sim's autoplay players, every click and answer made\n"
               "on its widget, on the driver's virtual clock, and compares each game's ending and\n"
               "final holdings with the same game played by the driver.\n"
               "\n"
               "--autoplay N   N games for each level and strategy; game i plays from a seed made\n"
               "               of S and i, as the driver's --autoplay plays it\n"
               "--strategy S   a strategy of the driver's, all (idle, random, forward, trend and\n"
               "               expert), or several joined by commas (all,steady)\n"
               "--replay I     plays only game I and prints its transcript\n"
               "--menus        also clicks the menus at random, as the GUI monkey does, and closes\n"
               "               the windows that opens; the games then differ from the driver's\n"
               "               and are not compared\n"
               "--endings      each of the five endings once: the first game of the run that the\n"
               "               driver ends that way (the required profit by idle at レベル１, the\n"
               "               customers by random at レベル５, 6000億円 by expert at レベル５, the\n"
               "               ten years by steady at レベル５, bankruptcy by continuing a saved\n"
               "               game whose yen and dollars are below zero)\n"
               "\n"
               "Exit status: 0 when every game ended as the driver's did and the windows did what\n"
               "the game did, 1 otherwise, 2 on a usage error, 3 when the windows hung.\n");
}

}  // namespace

// Works in three stages: read the options, settle the list of GameSpecs, then play each on the
// widgets. Both modes fill the same list, so the playing and comparing below serve --endings and
// --autoplay alike.
int gamesmain(int argc, char** argv) {
  unsigned long long n = 0, seed = 1, replay = 0;
  bool endings = false, menus = false, autoplay = false, replaying = false;
  // The defaults make a bare `--autoplay 3` play three games of idle at level 0 with seed 1.
  std::vector<int> levels{0};
  std::vector<std::string> strats{"idle"};
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    unsigned long long x;
    // An option without a value has to `continue`, or the `++i` at the foot of the loop would
    // swallow the argument after it.
    if (a == "--endings") {
      endings = true;
      continue;
    }
    if (a == "--menus") {
      menus = true;
      continue;
    }
    if (a == "--help" || a == "-h") {
      gamesusage(stdout);
      return 0;
    }
    // The comma keeps both assignments under the `if`. The flags record that an option was given,
    // which the number alone can't show: game 0 is a valid choice for --replay. In the --strategy
    // branch the condition itself fills `strats`, so its body is empty.
    if (a == "--autoplay" && zen::sim::wholearg(v, x, 100000)) n = x, autoplay = true;
    else if (a == "--seed" && zen::sim::wholearg(v, x)) seed = x;
    else if (a == "--replay" && zen::sim::wholearg(v, x)) replay = x, replaying = true;
    else if (a == "--level" && v && std::string(v) == "all") levels = {0, 1, 2, 3, 4};
    else if (a == "--level" && zen::sim::wholearg(v, x, 4)) levels = {static_cast<int>(x)};
    else if (a == "--strategy" && v && zen::sim::strategylist(v, strats)) {
    } else {
      std::fprintf(stderr, "zenitron2-replay: bad option %s%s%s\n\n", a.c_str(), v ? " " : "", v ? v : "");
      gamesusage(stderr);
      return 2;
    }
    ++i;
  }
  // `endings == autoplay` rejects both modes together as well as neither. --replay needs a single
  // level and strategy because the game index starts again at 0 for each pair.
  if (endings == autoplay || (endings && menus) || (replaying && (endings || levels.size() != 1 || strats.size() != 1))) {
    gamesusage(stderr);
    return 2;
  }
  // Comes after the option checks, so help and usage errors return without it, and before any game
  // is played.
  testapplication(argv, 60);

  std::vector<GameSpec> games;
  bool failed = false;
  if (endings) {
    struct Want {
      Outcome outcome;
      int level;
      const char* strategy;
      bool fromsave;
    };
    // Levels count from 0 here: 0 is the usage text's レベル１ and 4 is レベル５.
    const Want wants[] = {{Outcome::Profit, 0, "idle", false},
                          {Outcome::Customers, 4, "random", false},
                          {Outcome::Goal, 4, "expert", false},
                          {Outcome::TenYears, 4, "steady", false},
                          {Outcome::Bankrupt, 2, "idle", true}};
    for (const Want& w : wants) {
      GameSpec g;
      g.level = w.level;
      g.strategy = w.strategy;
      if (w.fromsave) g.save = bankruptsave();
      bool found = false;
      // Tries seeds on the driver alone, which needs no windows. The loop stops before `g.seed` is
      // overwritten, so `g` leaves it holding the seed that gave the wanted ending.
      for (std::uint64_t i = 0; i < 1000 && !found; ++i) {
        g.seed = zen::sim::gameseed(seed, i);
        found = playdriver(g).outcome == w.outcome;
      }
      // A missing ending doesn't stop the run: the others are still played, and `failed` makes the
      // exit status 1.
      if (!found) {
        std::printf("no game of %s at level %d ends with %s in 1000 games\n", w.strategy, w.level,
                    std::string(zen::sim::outcomename(w.outcome)).c_str());
        failed = true;
        continue;
      }
      games.push_back(g);
    }
  } else {
    // The seed depends on the index and not on what else is played, so `--autoplay 10 --replay 3`
    // gets the seed game 3 has in the full run. `--replay 10` there selects nothing, as indexes
    // end at 9.
    for (int l : levels)
      for (const std::string& st : strats)
        for (std::uint64_t i = 0; i < n; ++i)
          if (!replaying || i == replay) games.push_back({l, st, zen::sim::gameseed(seed, i), {}});
  }
  if (replaying) {
    // One game's transcript, as the driver prints it with the same options.
    if (games.empty()) return 0;
    WidgetRun run = playwidgets(games[0], menus, &std::cout);
    std::cout.flush();
    // No comparison with the driver is made here; front-end faults and Qt warnings alone decide
    // the status.
    return run.faults.empty() && qtwarningcount() == 0 ? 0 : 1;
  }

  // Both count games: one with three faults adds 1 to `broken`, and a game can count in both.
  int differ = 0, broken = 0;
  for (const GameSpec& g : games) {
    const auto t0 = std::chrono::steady_clock::now();
    WidgetRun run = playwidgets(g, menus, nullptr);
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::string verdict = "played";
    // Menu clicks change the game, so with --menus the verdict stays "played" and `differ` stays
    // 0.
    if (!menus) {
      const GameResult want = playdriver(g);
      if (same(want, run.result)) {
        verdict = "as the driver";
      } else {
        verdict = "DIFFERS from the driver: " + describe(want);
        ++differ;
      }
    }
    if (!run.faults.empty()) {
      verdict += ", " + std::to_string(run.faults.size()) + " faults of the front end";
      ++broken;
    }
    std::printf("level %d %-8s seed %20llu%s: %s (%.1f s), %s\n", g.level, g.strategy.c_str(),
                static_cast<unsigned long long>(g.seed), g.save.empty() ? "" : " from a save",
                describe(run.result).c_str(), secs, verdict.c_str());
    // Puts out each finished game's line at once, even into a pipe, so it survives if a later game
    // ends the process abruptly.
    std::fflush(stdout);
  }
  // Read once after the last game, so warnings count against the run as a whole and not a
  // particular game.
  const int warnings = qtwarningcount();
  std::printf("%zu games through the widgets: %d differ from the driver, %d with faults of the front end, %d warnings of Qt's\n",
              games.size(), differ, broken, warnings);
  return failed || differ > 0 || broken > 0 || warnings > 0 ? 1 : 0;
}

}  // namespace zenqt
