// The year end, run by the tick when the chart is full, and the rank display of every tick.
#include "yearend/yearend.h"

#include "core/game.h"
#include "core/numbers.h"

namespace zen {

double yearprofit(const GameState& s) { return Int(s.yenheld + s.dollarheld * s.ttbrate - s.yearbase); }

// The quotient comes first, as the rates are defined: year / 1000 is the year's rate.
double requiredprofit(const GameState& s) { return s.yearbase * (s.year / 1000.0); }

Task Game::yearend() {
  const double profit = yearprofit(s);
  if (profit < requiredprofit(s)) {
    gameover(GameEnd::Profit, s.year);
    co_await msgbox("規定の運用益を得ることができませんでした。");
    showfired("");
    // A dismissed player gets no salary notice; the rest of the year end still runs.
    s.yearendshow = 0;
  }

  s.salary = Int(profit * (s.year / 1000.0) / 20000) * 10000;
  Form1.nenbo1->caption = "\\" + numtext(s.salary);
  if (s.yearendshow == 1 && s.year < 10) {
    co_await msgbox("あなたの来年の年俸は、\\" + numtext(s.salary) + "です。");
    co_await msgbox("１年間ご苦労様でした。来年もよい年でありますように。");
  }

  // Next year's base is taken before the loan is collected, so it still holds the repayment.
  s.yearbase = s.yenheld + s.dollarheld * s.ttbrate;

  chartclear();
  s.chartx = 0;

  if (s.loan > 0) {
    s.yenheld -= s.loan;
    s.loan = 0;
  }
  // Yen left negative (by the loan or by a forward contract) are paid with dollars sold at
  // TTS; the floor rounds the dollars taken up. The dollars may go negative here, which the
  // bankruptcy check of this same tick then sees.
  // (At no price at all, which only a script sets, no dollar is sold and the yen stay short.)
  if (s.yenheld < 0 && s.ttsrate > 0) {
    const double shortfall = -s.yenheld;
    s.dollarheld = Int(s.dollarheld - shortfall / s.ttsrate);
    s.yenheld = 0;
  }
  showen();
  showdoru();
  showttl();

  s.year += 1;
  Form1.nenhyouji->caption = std::to_string(s.year) + "年目";
  if (s.year == 10) co_await msgbox("９年間ご苦労様でした。あと１年です。");
  if (s.year == 11) co_await tenyearend();
}

void Game::showrank() {
  static const char* const ranks[10] = {"初段", "二段", "三段", "四段", "五段",
                                        "六段", "七段", "八段", "準師範", "師範"};
  static const double thresholds[10] = {0.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9};
  const int p = (11 - s.year) * (s.level + 1);
  const double r = p / 50.0;
  // The last threshold passed wins; one exactly met is not passed. Past the tenth year none
  // passes and the rank stays as it was.
  for (int k = 0; k < 10; ++k)
    if (r > thresholds[k]) Form1.dani->caption = ranks[k];
}

}  // namespace zen
