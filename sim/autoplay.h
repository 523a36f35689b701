// Autoplay: whole games played headless by simple player strategies, many at once, for the
// balance study and the monkey test.
#pragma once
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sim/balance.h"
#include "sim/driver.h"

namespace zen::sim {

enum class Outcome { Goal, Bankrupt, Customers, Profit, TenYears, Unfinished };
constexpr int kOutcomes = 6;
std::string_view outcomename(Outcome o);

struct GameResult {
  Outcome outcome = Outcome::Unfinished;
  double total = 0;        // yen + Int(dollars × TTB) when the game ended
  int year = 0;            // the game year in which it ended (1..10)
  std::uint64_t ticks = 0; // market ticks played
  std::uint64_t endtick = 0;  // the tick in which the ending fired; no tick may follow it
  double yen = 0, dollars = 0;  // the holdings when the game ended
  GameFeel feel;              // the market as the game saw it
};

// A player acts only as a script can: clicks, scrolls and answers to message boxes, reading
// only what the driver's `get` reads.
class Player {
 public:
  virtual ~Player() = default;
  // Called once per market step while the game runs (about once a tick).
  virtual void act(Driver& d) = 0;
  // Answers a message box; the default takes its first button, as an unscripted box does.
  virtual Answer answer(std::string_view title, std::string_view text, Buttons b);
};

const std::vector<std::string>& strategies();  // idle, random, forward, trend, expert
// The expert with one mechanism left out each: expert-nopush, expert-noforward, ...
const std::vector<std::string>& expertvariants();
// The player of a strategy, with its own random generator seeded by `seed`; null if unknown.
std::unique_ptr<Player> makeplayer(std::string_view strategy, std::uint64_t seed);
// A --strategy list: names joined by commas, each a strategy or "all" (the five above); false,
// leaving `out` alone, if any name is none.
bool strategylist(std::string_view text, std::vector<std::string>& out);
std::unique_ptr<Player> makeexpert(std::string_view name);  // "expert" or one of its variants

// The seed of game i of a run with seed s: any single game can be replayed from it.
std::uint64_t gameseed(std::uint64_t s, std::uint64_t i);

// A command-line count or seed: digits only, a whole number of at most `most`.
bool wholearg(const char* s, unsigned long long& v, unsigned long long most = ~0ULL);

struct PlayOptions {
  int level = 0;
  std::string strategy = "idle";
  std::uint64_t seed = 0;
  std::ostream* transcript = nullptr;   // the game's transcript, as a script's would be
  // Called after every market tick (aftertick true) and once at the end of the game (false);
  // the monkey test checks its invariants here.
  std::function<void(Driver&, const GameResult&, bool aftertick)> check;
  bool keepclicking = false;            // the random player goes on clicking after an ending
  Constants constants;                  // the market constants the game plays with
  // The player's part of the game as a driver script: its clicks and scrolls, with the waits
  // between them. Run by a driver prepared for the same game, it plays the game again.
  std::ostream* script = nullptr;
  // The bytes of a saved game: the game continues it (ファイル → 続きからはじめる) instead of
  // starting a new one.
  std::string save;
  // Plays the game on a front end's widgets: made once the driver is, before the program
  // starts, and kept until the game is over.
  std::function<std::unique_ptr<Front>(Driver&)> front;
};

// Gives a driver the clock, the generator and the constants of game o, before it starts.
void preparegame(Driver& d, const PlayOptions& o);

// Plays one whole game from "新規ゲーム" to the end of the program, with the player of
// o.strategy, or with the given player.
GameResult playgame(const PlayOptions& o);
GameResult playgame(const PlayOptions& o, Player& player);

// One cell of the study: n games of one level and strategy.
struct StudyCell {
  int level;
  std::string strategy;
  std::vector<GameResult> games;
};

// Plays n games for each level and strategy on `threads` threads (0: all cores).
std::vector<StudyCell> runstudy(const std::vector<int>& levels, const std::vector<std::string>& strategies,
                                std::uint64_t n, std::uint64_t seed, unsigned threads,
                                const Constants& constants = {});

// The outcome table, aligned for a terminal; and the same as CSV.
void report(std::ostream& out, const std::vector<StudyCell>& cells);
void reportcsv(std::ostream& out, const std::vector<StudyCell>& cells);

}  // namespace zen::sim
