// zenitron-sim: runs the game headless from a script and prints its transcript; or plays many
// whole games by itself (--autoplay) and reports how they end.
#include <chrono>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "persist/posixstorage.h"
#include "sim/autoplay.h"
#include "sim/driver.h"

namespace {

void usage(std::ostream& o) {
  o << "usage: zenitron-sim [SCRIPT]\n"
       "       zenitron-sim --autoplay N [--level 0..4|all] [--strategy NAME|all] [--seed S]\n"
       "                    [--threads T] [--csv FILE] [--replay I]\n"
       "\n"
       "Runs the game without a display: reads the script (or standard input) and writes\n"
       "the transcript to standard output. The save file is read and written in the\n"
       "current directory.\n"
       "\n"
       "--autoplay N   plays N whole games for each level and strategy, from 新規ゲーム to\n"
       "               their ending, and prints the share of each ending, the 10th, 50th and\n"
       "               90th percentiles of the final total (in 億円) and of the year it ended.\n"
       "--level L      the level index, 0 (レベル１) to 4 (レベル５), or all (default 0)\n"
       "--strategy S   idle, random, forward, trend, or all (default idle)\n"
       "--seed S       the run's seed (default 1); game i plays from a seed made of S and i\n"
       "--threads T    threads to use (default: all cores)\n"
       "--csv FILE     also writes the table as CSV\n"
       "--replay I     plays only game I (one level, one strategy) and prints its transcript\n"
       "\n"
       "Exit status: 0 at the end of the script or of the program, 1 on a script error,\n"
       "2 on a usage error.\n";
}

bool number(const char* s, unsigned long long& v) {
  if (!s || !*s) return false;
  char* end = nullptr;
  v = std::strtoull(s, &end, 10);
  return *end == '\0' && s[0] != '-';
}

int autoplay(int argc, char** argv) {
  unsigned long long n = 0, seed = 1, threads = 0, replay = 0;
  bool replaying = false;
  std::vector<int> levels{0};
  std::vector<std::string> strats{"idle"};
  std::string csv;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    unsigned long long x;
    if (a == "--autoplay" && number(v, x)) n = x;
    else if (a == "--seed" && number(v, x)) seed = x;
    else if (a == "--threads" && number(v, x)) threads = x;
    else if (a == "--replay" && number(v, x)) replay = x, replaying = true;
    else if (a == "--csv" && v) csv = v;
    else if (a == "--level" && v && std::string(v) == "all") levels = {0, 1, 2, 3, 4};
    else if (a == "--level" && number(v, x) && x <= 4) levels = {static_cast<int>(x)};
    else if (a == "--strategy" && v && std::string(v) == "all") strats = zen::sim::strategies();
    else if (a == "--strategy" && v && zen::sim::makeplayer(v, 0)) strats = {v};
    else {
      std::cerr << "zenitron-sim: bad option " << a << (v ? std::string(" ") + v : "") << "\n\n";
      usage(std::cerr);
      return 2;
    }
    ++i;
  }
  if (replaying) {
    if (levels.size() != 1 || strats.size() != 1) {
      std::cerr << "zenitron-sim: --replay plays one level and one strategy\n";
      return 2;
    }
    zen::sim::PlayOptions o;
    o.level = levels[0];
    o.strategy = strats[0];
    o.seed = zen::sim::gameseed(seed, replay);
    o.transcript = &std::cout;
    zen::sim::playgame(o);
    return 0;
  }
  auto t0 = std::chrono::steady_clock::now();
  auto cells = zen::sim::runstudy(levels, strats, n, seed, static_cast<unsigned>(threads));
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  zen::sim::report(std::cout, cells);
  if (!csv.empty()) {
    std::ofstream f(csv);
    zen::sim::reportcsv(f, cells);
    if (!f) {
      std::cerr << "zenitron-sim: cannot write " << csv << "\n";
      return 2;
    }
  }
  const double games = static_cast<double>(n * cells.size());
  std::cerr << games << " games in " << secs << " s: " << (secs > 0 ? games / secs : 0) << " games/s on "
            << (threads ? threads : std::max(1u, std::thread::hardware_concurrency())) << " threads\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  for (int i = 1; i < argc; ++i)
    if (!std::strcmp(argv[i], "--autoplay")) return autoplay(argc, argv);
  if (argc > 2) {
    usage(std::cerr);
    return 2;
  }
  if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
    usage(std::cout);
    return 0;
  }
  if (argc == 2 && argv[1][0] == '-' && argv[1][1]) {
    usage(std::cerr);
    return 2;
  }
  // A script's save file is the one in the working directory, as the game's was.
  zen::sim::Driver d(&std::cout, 0, std::make_unique<zen::PosixStorage>("."));
  d.port.logto = &std::cerr;
  if (argc == 2) {
    std::ifstream f(argv[1]);
    if (!f) {
      std::cerr << "zenitron-sim: cannot read " << argv[1] << "\n";
      return 2;
    }
    return d.run(f, std::cerr);
  }
  return d.run(std::cin, std::cerr);
}
