// The market tick Timer1_Timer: settlement, the direction of the rate, its step, the chart, the
// year end, the ending checks and the calendar, in that order.
#include "core/constants.h"
#include "core/game.h"
#include "core/numbers.h"

namespace zen {

namespace {

// Marks the tick as running for as long as it runs, message boxes and pauses included.
struct TickGuard {
  explicit TickGuard(bool& flag) : flag(flag) { flag = true; }
  ~TickGuard() { flag = false; }
  bool& flag;
};

}  // namespace

Task Form1::Timer1_Timer() {
  TickGuard running(g.inTick);
  GameState& s = g.s;
  const Constants& k = g.constants;
  const double x = s.chartx;
  auto flip = [&s] { s.trend = s.trend == 1 ? -1 : 1; };
  auto chance = [this](int n) { return Int(g.Rnd() * n) == 0; };

  co_await g.fwdsettle();
  g.showttl();
  g.reseed();

  if (s.newscount > 0) {
    s.newscount -= 1;
    if (s.newscount == 0) keijiban->caption.clear();
    if (chance(12)) {
      s.fwdparama = g.Rnd() * k.K_a + k.K_c;
      s.fwdparamb = g.Rnd() * k.K_a + 0.5;
    }
  }

  // The direction: a tip in force steers it; otherwise two independent chances to flip.
  if (s.tipmode == kTipActedOn) {
    s.trend = 1;
    if (chance(k.K_c)) flip();
    if (s.ttbrate > s.tipbuyrate + 10) s.tipmode = kNoTip;
  } else if (s.tipmode == kTipBought) {
    if (s.ttsrate > s.tipsellrate) s.trend = -1;
  } else {
    if (chance(20)) flip();
    if (chance(k.K_c)) flip();
  }
  if (x > kChartW * 11 / 12) {  // December leans to a strong yen
    s.trend = -1;
    if (chance(k.K_b)) flip();
  }
  if (x > 0 && x < kChartW / 12) {  // the new year leans to a weak yen
    s.trend = 1;
    if (chance(k.K_b)) flip();
  }
  if (s.ttbrate < 60) s.trend = 1;
  if (s.ttbrate > 130) s.trend = -1;

  s.ttsrate = s.ttsrate + g.Rnd() * s.trend * 2;
  s.ttsrate = Int(s.ttsrate * 100) / 100;
  s.ttbrate = s.ttsrate - 2;
  s.ttbrate = Int(s.ttbrate * 100) / 100;

  g.showtrend();
  if (g.blinking()) {
    Game::RateTexts shown = g.blinkon();
    co_await g.pause(Game::kBlinkMs);
    g.blinkoff();
    co_await g.pause(Game::kBlinkMs);
    g.flashrates(std::move(shown));
  } else {
    g.flashrates();
  }
  if (g.ended) co_return;
  if (x == 0) g.chartgrid();
  s.ttsy = charty(s.ttsrate);
  s.chartx = x + 20;
  if (s.chartx > kChartW)
    co_await g.yearend();
  else
    g.chartstep();
  if (g.ended) co_return;
  co_await g.endingchecks();
  if (g.ended) co_return;
  g.showrank();
  g.showtitle();
  s.curmonth = static_cast<int>(Int((s.chartx - 20) / (kChartW / 12))) + 1;
}

}  // namespace zen
