// The ending checks of every tick, the dismissal and the ten-year ending.
#include "core/constants.h"
#include "core/game.h"
#include "core/numbers.h"

namespace zen {

namespace {

// Every ending stops the market and puts away the dialogs that are still open. A dialog
// opened from a menu while the market ran (a menu title toggles the market, so it can be
// running) would otherwise stay on screen, and its closing command enables the main window
// and restarts the timers: the game would go on after its end.
void stopmarket(Game& g) {
  g.timeron(*g.Form1.Timer1, false);
  g.timeron(*g.Form1.Timer2, false);
  for (Window* w : g.windows()) {
    if (w == &g.Form1 || w == &g.kubi || w == &g.end6000 || w == &g.end10nen || w == &g.ending) continue;
    g.hide(*w);
  }
}

// The customers value the holdings as the total display does, loan not deducted.
bool customerscheck(const GameState& s) { return s.principal * 0.6 > Int(s.dollarheld * s.ttbrate) + s.yenheld; }

}  // namespace

// Most ticks fire no ending: they pass without starting a coroutine.
Task Game::endingchecks() {
  if (s.yenheld >= kGoal || (s.yenheld < 0 && s.dollarheld < 0) || customerscheck(s)) return endings();
  return {};
}

// A check that fires does not end the tick: the later checks still run, so one tick can open
// more than one ending window (bankruptcy always brings the customers' check with it).
Task Game::endings() {
  // The goal counts the yen alone: dollars held do not count towards it.
  if (s.yenheld >= kGoal) {
    stopmarket(*this);
    gameover(GameEnd::Goal, s.year);
    co_await msgbox("6000億円達成おめでとうございます。");
    load(end6000);
    // The rank of the previous tick: this tick's showrank has not run yet.
    end6000.kyuu->caption = Form1.dani->caption;
    Form1.enabled = false;
    show(end6000);
  }
  if (s.yenheld < 0 && s.dollarheld < 0) {
    stopmarket(*this);
    gameover(GameEnd::Bankrupt, s.year);
    co_await msgbox("破産です。出直しでください。");
    hide(Form1);
    show(ending);
  }
  if (customerscheck(s)) {
    load(kubi);
    gameover(GameEnd::Customers, s.year);
    co_await msgbox("お客様のチェックが入りました");
    showfired("資産の大幅な目減りが、お客様に知られてしまいました。");
  }
}

void Game::gameover(GameEnd how, int year) {
  if (gameend != GameEnd::None) return;
  gameend = how;
  gameendyear = year;
}

void Game::showfired(const std::string& reason) {
  stopmarket(*this);
  load(kubi);
  kubi.Label1->caption = reason;
  show(kubi);
  timeron(*kubi.Timer1, true);
  hide(Form1);
}

Task Game::tenyearend() {
  gameover(GameEnd::TenYears, s.year - 1);  // the year end of year 10 has just moved the year on
  co_await msgbox("１０年が経過しました。ご苦労様です。");
  load(end10nen);
  // The year end has just refreshed these after collecting the loan.
  end10nen.enhyouji->caption = Form1.enhyouji->caption;
  end10nen.doruhyouji->caption = Form1.doruhyouji->caption;
  end10nen.ttlmoney->caption = Form1.ttlmoney->caption;
  stopmarket(*this);
  Form1.enabled = false;
  show(end10nen);
}

}  // namespace zen
