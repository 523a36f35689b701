// Spot dealing: buying and selling dollars by fixed amounts or all at once.
#include "core/game.h"
#include "core/numbers.h"

namespace zen {

namespace {

// The dollars of each dealing button, index 0 at the top of its frame.
constexpr double kAmounts[5] = {1000000000, 100000000, 10000000, 1000000, 100000};
// The smallest amount a buying or selling button deals.
constexpr double kMinDeal = 100000;
// What selling everything keeps back.
constexpr double kReserve = 5000;

// Shows the amount actually dealt on the unit panel, when it is one of the five units
// (the buttons run from the largest amount, the unit panel from the smallest).
void reselect(Form1& f, double unit) {
  for (int i = 0; i < 5; ++i)
    if (unit == kAmounts[i]) f.tanni_Click(4 - i);
}

// The pressed group stays disabled for as long as its command runs, its message box included,
// so that a second press cannot deal twice.
void buygroup(Form1& f, bool on) {
  for (Control* b : f.buy) b->enabled = on;
  f.allbuy->enabled = on;
}

void salegroup(Form1& f, bool on) {
  for (Control* b : f.sale) b->enabled = on;
  f.allsale->enabled = on;
}

}  // namespace

Task Form1::buy_Click(int index) {
  if (index < 0 || index > 4) co_return;
  GameState& s = g.s;
  s.tradeunit = kAmounts[index];
  buygroup(*this, false);
  // Acting on a tip counts from the press, whether or not the yen then suffice.
  if (s.tipmode == kTipBought) s.tipmode = kTipActedOn;
  while (s.tradeunit * s.ttsrate > s.yenheld && s.tradeunit >= kMinDeal) s.tradeunit = Int(s.tradeunit / 10);
  reselect(*this, s.tradeunit);
  if (s.tradeunit * s.ttsrate <= s.yenheld && s.tradeunit >= kMinDeal) {
    s.yenheld = Int(s.yenheld - s.tradeunit * s.ttsrate);
    s.dollarheld = s.dollarheld + s.tradeunit;
    g.showen();
    g.showdoru();
    g.showttl();
    s.trend = 1;
  } else {
    co_await g.msgbox("お金が足りません。");
  }
  buygroup(*this, true);
}

Task Form1::sale_Click(int index) {
  if (index < 0 || index > 4) co_return;
  GameState& s = g.s;
  s.tradeunit = kAmounts[index];
  salegroup(*this, false);
  // Selling ends the run of a tip that was acted on, even when the sale is refused.
  if (s.tipmode == kTipActedOn) s.tipmode = kNoTip;
  while (s.tradeunit > s.dollarheld && s.tradeunit >= kMinDeal) s.tradeunit = Int(s.tradeunit / 10);
  reselect(*this, s.tradeunit);
  if (s.tradeunit <= s.dollarheld && s.dollarheld >= kMinDeal) {
    s.dollarheld = s.dollarheld - s.tradeunit;
    s.yenheld = Int(s.yenheld + s.tradeunit * s.ttbrate);
    g.showen();
    g.showdoru();
    g.showttl();
    s.trend = 1;  // any completed deal turns the market upward, a sale too
  } else {
    co_await g.msgbox("お金が足りません。");
  }
  salegroup(*this, true);
}

// Buys as many whole dollars as the yen pay for. With negative yen that number is negative:
// dollars are given up at TTS to cover the deficit.
void Form1::allbuy_Click() {
  GameState& s = g.s;
  allbuy->enabled = false;
  if (s.tipmode == kTipBought) s.tipmode = kTipActedOn;
  s.chosenunit = s.tradeunit;
  // At no price at all (only a script sets one) no dollar changes hands.
  double n = s.ttsrate > 0 ? Int(s.yenheld / s.ttsrate) : 0;
  s.yenheld = Int(s.yenheld - n * s.ttsrate);
  s.dollarheld = s.dollarheld + n;
  g.showen();
  g.showdoru();
  g.showttl();
  s.trend = 1;
  s.tradeunit = s.chosenunit;
  allbuy->enabled = true;
}

// Sells every dollar above the reserve; with less than the reserve held, the missing dollars
// are bought back at TTB. The tip is left alone.
void Form1::allsale_Click() {
  GameState& s = g.s;
  allsale->enabled = false;
  s.chosenunit = s.tradeunit;
  double p = (s.dollarheld - kReserve) * s.ttbrate;
  s.dollarheld = kReserve;
  s.yenheld = Int(s.yenheld + p);
  g.showen();
  g.showdoru();
  g.showttl();
  s.trend = 1;
  s.tradeunit = s.chosenunit;
  allsale->enabled = true;
}

}  // namespace zen
