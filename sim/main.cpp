// zenitron-sim: runs the game headless from a script and prints its transcript; or plays many
// whole games by itself (--autoplay) and reports how they end.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <thread>

#include "persist/posixstorage.h"
#include "sim/autoplay.h"
#include "sim/balance.h"
#include "sim/driver.h"

namespace {

// The caller picks the stream: --help prints to standard output and ends with 0, while a usage
// error prints to standard error and ends with 2, so a failed run leaves no help text in a
// redirected transcript.
void usage(std::ostream& o) {
  o << "usage: zenitron-sim [--suspend] [SCRIPT]\n"
       "       zenitron-sim --autoplay N [--level 0..4|all] [--strategy NAME|all] [--seed S]\n"
       "                    [--threads T] [--constants A,B,C,D,E] [--csv FILE] [--feel]\n"
       "                    [--feel-csv FILE] [--goals] [--replay I]\n"
       "       zenitron-sim --search N --grid A/B/C/D/E [--seed S] [--threads T]\n"
       "\n"
       "Runs the game without a display: reads the script (or standard input) and writes\n"
       "the transcript to standard output. The save file is read and written in the\n"
       "current directory.\n"
       "\n"
       "--suspend      every message box and pause really stops the procedure that opened\n"
       "               it, and is answered or ended only after the action has returned (the\n"
       "               way a windowed front end runs them); the transcript is the same\n"
       "--autoplay N   plays N whole games for each level and strategy, from 新規ゲーム to\n"
       "               their ending, and prints the share of each ending, the 10th, 50th and\n"
       "               90th percentiles of the final total (in 億円) and of the year it ended;\n"
       "               at most 10,000,000 games in all.\n"
       "--level L      the level index, 0 (レベル１) to 4 (レベル５), or all (default 0)\n"
       "--strategy S   idle, random, forward, trend, expert, all (these five), steady, the expert\n"
       "               leaving mechanisms out (expert-nopush, -noforward, -noloans, -nospot,\n"
       "               -nolock, -notips, which combine: expert-nopush-notips), or several\n"
       "               joined by commas, all among them (all,steady; default idle)\n"
       "--seed S       the run's seed (default 1); game i plays from a seed made of S and i\n"
       "--threads T    threads to use, 1 to 1024 (default: all cores)\n"
       "--constants A,B,C,D,E\n"
       "               plays with these market constants K_a..K_e instead of the game's own\n"
       "--csv FILE     also writes the table as CSV\n"
       "--feel         also prints the market's feel per game year: the range of TTS, the\n"
       "               runs of ticks in one direction, the share of ticks inside 80-120, the\n"
       "               largest jump between two ticks and the news of each kind (p10/median/p90)\n"
       "--feel-csv FILE  writes the feel table as CSV\n"
       "--goals        also says which goals of the balance study the run meets (it needs all\n"
       "               five levels of idle, random, forward, trend and expert)\n"
       "--replay I     plays only game I (one level, one strategy) and prints its transcript\n"
       "--search N     plays N games a level for idle, random, forward, trend and expert with\n"
       "               every set of constants of the grid, one line a set: win shares, the\n"
       "               market's feel and the goals missed\n"
       "--grid GRID    the constants to search, K_a/K_b/K_c/K_d/K_e, each a list of values and\n"
       "               ranges: 1-2/3,6,9/5-15/9/7; sets the rules cannot work with are left out\n"
       "\n"
       "Exit status: 0 at the end of the script or of the program, 1 on a script error,\n"
       "2 on a usage error.\n";
}


// The results of every game are kept until the report (a few dozen bytes each), and every
// thread is a real one: beyond these a run would exhaust the machine rather than finish.
constexpr unsigned long long kMaxGames = 10000000;  // in all, over every level and strategy
constexpr unsigned long long kMaxThreads = 1024;


// K_a,K_b,K_c,K_d,K_e: positive whole numbers that the rules can work with.
bool constantslist(const std::string& text, zen::Constants& out) {
  int v[5];
  char tail;
  // The trailing %c detects leftovers. "1,2,3,4,5" converts five items and passes; "1,2,3,4,5x"
  // converts six and "1,2,3" three, and both are refused.
  if (std::sscanf(text.c_str(), "%d,%d,%d,%d,%d%c", &v[0], &v[1], &v[2], &v[3], &v[4], &tail) != 5) return false;
  zen::Constants k{v[0], v[1], v[2], v[3], v[4]};
  if (!zen::validconstants(k)) return false;
  // Assigned only after both checks, so a refused list leaves the caller's constants as they were.
  out = k;
  return true;
}

// An empty path means the option was not given and counts as success. A file that did not open
// leaves the stream failed: write then puts nothing into it, and the one test afterwards reports
// it.
bool writefile(const std::string& path, const std::function<void(std::ostream&)>& write) {
  if (path.empty()) return true;
  std::ofstream f(path);
  write(f);
  if (!f) std::cerr << "zenitron-sim: cannot write " << path << "\n";
  return static_cast<bool>(f);
}

// --autoplay and --search share their options.
int autoplay(int argc, char** argv) {
  // A thread count of 0 stands for "not given"; it is passed on as 0, and only the closing line
  // turns it into a number of cores.
  unsigned long long n = 0, seed = 1, threads = 0, replay = 0;
  bool replaying = false, searching = false, showfeel = false, showgoals = false;
  // One level and one strategy by default, so --replay works without naming either. Neither list
  // is ever empty, which the division in the games limit relies on.
  std::vector<int> levels{0};
  std::vector<std::string> strats{"idle"};
  std::string csv, feelcsv, grid;
  zen::Constants constants;
  // The loop has no step of its own: a switch advances by one argument, an option with a value by
  // two.
  for (int i = 1; i < argc;) {
    std::string a = argv[i];
    // Switches without a value.
    if (a == "--feel") {
      showfeel = true;
      ++i;
      continue;
    }
    if (a == "--goals") {
      showgoals = true;
      ++i;
      continue;
    }
    // Null when the option is the last argument. The text options test it before use; wholearg is
    // handed it as it is and has to refuse it.
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    unsigned long long x;
    bool ok = true;
    // A known option whose value fails its test falls through to the last else, so it is reported
    // just like an unknown one: --level 7 reads as a number, fails x <= 4 and ends as a bad
    // option. The word "all" is tried before the number. A repeated option replaces the earlier
    // value.
    if (a == "--autoplay" && zen::sim::wholearg(v, x)) n = x;
    else if (a == "--search" && zen::sim::wholearg(v, x)) n = x, searching = true;
    else if (a == "--seed" && zen::sim::wholearg(v, x)) seed = x;
    else if (a == "--threads" && zen::sim::wholearg(v, x, kMaxThreads)) threads = x;
    else if (a == "--replay" && zen::sim::wholearg(v, x)) replay = x, replaying = true;
    else if (a == "--csv" && v) csv = v;
    else if (a == "--feel-csv" && v) feelcsv = v;
    else if (a == "--grid" && v) grid = v;
    else if (a == "--level" && v && std::string(v) == "all") levels = {0, 1, 2, 3, 4};
    else if (a == "--level" && zen::sim::wholearg(v, x) && x <= 4) levels = {static_cast<int>(x)};
    else if (a == "--strategy" && v) ok = zen::sim::strategylist(v, strats);
    else if (a == "--constants" && v) ok = constantslist(v, constants);
    else ok = false;
    if (!ok) {
      std::cerr << "zenitron-sim: bad option " << a << (v ? std::string(" ") + v : "") << "\n\n";
      usage(std::cerr);
      return 2;
    }
    i += 2;  // the option and its value
  }
  // Search takes precedence over replay and the normal study. Only the grid, the game count, the
  // seed and the threads reach it; levels, strategies, --constants and the report options have no
  // effect here.
  if (searching) {
    std::vector<zen::Constants> candidates;
    if (!zen::sim::parsegrid(grid, candidates)) {
      std::cerr << "zenitron-sim: --search needs --grid A/B/C/D/E with at least one valid set of constants\n";
      return 2;
    }
    zen::sim::search(std::cout, candidates, n, seed, static_cast<unsigned>(threads));
    return 0;
  }
  // Divides the limit instead of multiplying the counts, since a huge n could wrap around and slip
  // under it. With five levels and five strategies the quotient is 10000000 / 25 = 400000, so
  // 400001 games each are refused. A replay plays a single game and is exempt.
  if (!replaying && n > kMaxGames / (levels.size() * strats.size())) {
    std::cerr << "zenitron-sim: at most " << kMaxGames << " games in one run\n";
    return 2;
  }
  if (replaying) {
    if (levels.size() != 1 || strats.size() != 1) {
      std::cerr << "zenitron-sim: --replay plays one level and one strategy\n";
      return 2;
    }
    zen::sim::PlayOptions o;
    o.level = levels[0];
    o.strategy = strats[0];
    // The game's seed comes from the run's seed and the index, so repeating a game from a study
    // needs the same --seed, and the same --constants, level and strategy too.
    o.seed = zen::sim::gameseed(seed, replay);
    o.constants = constants;
    o.transcript = &std::cout;
    zen::sim::playgame(o);
    return 0;
  }
  // A steady clock, so a change of the system time cannot distort the rate. Only the games are
  // timed, not the reports.
  auto t0 = std::chrono::steady_clock::now();
  auto cells = zen::sim::runstudy(levels, strats, n, seed, static_cast<unsigned>(threads), constants);
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  zen::sim::report(std::cout, cells);
  if (showfeel) {
    std::cout << "\n";
    zen::sim::reportfeel(std::cout, cells);
  }
  if (showgoals) {
    std::cout << "\n";
    zen::sim::reportgoals(std::cout, cells);
  }
  // The tables are already printed when the files are written, so a failed file costs only the
  // exit status. If the first one fails, the second is not attempted.
  if (!writefile(csv, [&](std::ostream& f) { zen::sim::reportcsv(f, cells); }) ||
      !writefile(feelcsv, [&](std::ostream& f) { zen::sim::reportfeelcsv(f, cells); }))
    return 2;
  const double games = static_cast<double>(n * cells.size());
  // Timing goes to standard error because it differs from run to run, which keeps the report on
  // standard output comparable. hardware_concurrency may return 0 when the count is unknown, hence
  // the floor of 1.
  std::cerr << games << " games in " << secs << " s: " << (secs > 0 ? games / secs : 0) << " games/s on "
            << (threads ? threads : std::max(1u, std::thread::hardware_concurrency())) << " threads\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Must come before any input or output on the standard streams. From here on, C stdio output
  // would not keep its order with std::cout.
  std::ios::sync_with_stdio(false);
  // Looks through all the arguments, so the mode option may stand anywhere, as in --seed 5
  // --autoplay 100. autoplay then parses the whole line again from the start and accepts no script
  // name.
  for (int i = 1; i < argc; ++i)
    if (!std::strcmp(argv[i], "--autoplay") || !std::strcmp(argv[i], "--search")) {
      try {
        return autoplay(argc, argv);
      } catch (const std::exception& e) {  // out of memory or threads, say
        std::cerr << "zenitron-sim: " << e.what() << "\n";
        return 2;
      }
    }
  // Help is recognised only as the sole argument; with anything beside it, the checks below treat
  // it as a usage error.
  if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
    usage(std::cout);
    return 0;
  }
  bool suspend = false;
  int at = 1;
  // Accepted only in first place: after a script name it counts as a second argument and is
  // refused below.
  if (at < argc && !std::strcmp(argv[at], "--suspend")) {
    suspend = true;
    ++at;
  }
  // At most one argument may remain. One that starts with a dash and goes on is an unknown option,
  // while a lone "-" passes and is opened as a file name.
  if (argc - at > 1 || (at < argc && argv[at][0] == '-' && argv[at][1])) {
    usage(std::cerr);
    return 2;
  }
  // A script's save file is the one in the working directory, as the game's was.
  zen::sim::Driver d(&std::cout, 0, std::make_unique<zen::PosixStorage>("."));
  // The log is kept apart from the transcript, which has standard output to itself.
  d.port.logto = &std::cerr;
  d.port.suspend = suspend;
  if (at < argc) {
    std::ifstream f(argv[at]);
    std::error_code ec;
    // On some systems a directory opens as a stream and fails only when read, which would look
    // like an empty script. The error_code form keeps the check from throwing, as no handler
    // surrounds it.
    if (!f || std::filesystem::is_directory(argv[at], ec)) {
      std::cerr << "zenitron-sim: cannot read " << argv[at] << "\n";
      return 2;
    }
    return d.run(f, std::cerr);
  }
  // Without a script name the commands come from standard input, and the driver's result is the
  // exit status in both cases.
  return d.run(std::cin, std::cerr);
}
