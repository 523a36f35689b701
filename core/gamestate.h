// GameState: the one program-wide record of a game and its settings, with the game's own field names.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace zen {

// The stages of the information shop's tip, `tipmode`.
constexpr int kNoTip = 0;       // none in force
constexpr int kTipBought = 1;   // a genuine tip bought: the rate is driven down to its selling rate
constexpr int kTipActedOn = 2;  // dollars bought on it: the rate is held up

// `fwdresultshow`: only kResultsAnnounced announces each settlement. A run starts with
// kResultsUnchosen, which announces nothing and which the setting window cannot choose again.
constexpr int kResultsSilent = 0, kResultsAnnounced = 1, kResultsUnchosen = 2;

struct GameState {
  double yenheld = 0;        // yen cash held
  double dollarheld = 0;     // dollars held
  double ttsrate = 0;        // TTS: the rate at which the player buys dollars
  double ttbrate = 0;        // TTB: the rate at which the player sells dollars
  int trend = 0;             // +1 dollar rises, -1 falls; set to +1 by initgame
  int tipmode = kNoTip;      // the tip's stage: kNoTip, kTipBought, kTipActedOn
  double tipbuyrate = 0;     // the tip's buy-at-or-below rate
  double tipsellrate = 0;    // the tip's selling rate
  double tradeunit = 0;      // dollars of one dealing click
  double chosenunit = 0;     // the unit last chosen
  int level = 0;             // 0..4, shown as レベル１..レベル５
  int levelchoice = 0;       // the level as chosen in the level dialog; not saved
  double principal = 0;      // the entrusted principal
  double yearbase = 0;       // total assets fixed by the last year end
  int year = 0;              // 1 in the first year; 11 when ten years have passed
  double chartx = 0;         // x on the rate chart, +20 a tick
  double ttsy = 0;           // chart y of the last TTS point
  double loan = 0;           // yen due at the end of the year
  int contractcount = 0;     // pending forward contracts
  int curmonth = 0;          // month of the last tick, 0 after a year end
  int newscount = 0;         // ticks until the news line is cleared
  double fwdparama = 0;      // forward pricing parameters
  double fwdparamb = 0;
  double fwdsellrate = 0;    // forward rates last offered
  double fwdbuyrate = 0;
  double salary = 0;         // next year's salary
  // Settings, not reset by a new game.
  int tickinterval = 1000;   // ms between ticks, 100..2000
  int fwdresultshow = kResultsUnchosen;  // kResultsAnnounced: announce each forward settlement
  int yearendshow = 1;       // 1 = show the year-end salary notices
  int totalgraph = 0;        // 1 = draw the total-assets marks on the chart
  int fwdside = 0;           // side last chosen in the booking window: 1 buy, else sell
  int kubiframe = 0;         // frames of the dismissal animation already shown
};

// Access to the fields by name, for the driver and the invariant checks.
// The names are listed in the driver's order.
const std::vector<std::string_view>& fieldnames();
bool getfield(const GameState& s, std::string_view name, double& out);
bool setfield(GameState& s, std::string_view name, double v);
// Whether the field is a whole number (an int, which setfield gives the floor of the value).
bool isintfield(std::string_view name);

}  // namespace zen
