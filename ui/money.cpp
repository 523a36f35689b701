// The money displays showen, showdoru and showttl, and enabledesk, which starts play.
#include "ui/money.h"

#include "core/game.h"
#include "core/numbers.h"

namespace zen {

std::string moneytext(std::string_view sign, double a, bool rest) {
  std::string s(sign);
  for (const MoneyUnit& u : kMoneyUnits) {
    // Each unit takes its whole count and leaves the remainder to the next: 12345 gives 1 for 万,
    // then 2345 stays in a.
    const double n = Int(a / u.value);
    if (n > 0) {
      s += numtext(n);
      s += u.word;
      a -= n * u.value;
    }
  }
  // Zero leaves the sign alone. A negative amount passes no n > 0 test, so it is written here
  // ungrouped, or not at all when rest is false.
  if (rest && a != 0) s += numtext(a);
  return s;
}

void Game::showdoru() { Form1.doruhyouji->caption = moneytext("＄", s.dollarheld, true); }

void Game::showen() { Form1.enhyouji->caption = moneytext("￥", s.yenheld, true); }

void Game::showttl() {
  // Int drops the fraction of a yen from the dollars' value before the yen are added.
  Form1.ttlmoney->caption = moneytext("￥", Int(s.dollarheld * s.ttbrate) + s.yenheld, false);
}

void Game::enabledesk() {
  timeron(*Form1.Timer1, true);
  timeron(*Form1.Timer2, true);
  Form1.opt->enabled = true;
  for (int i = 0; i < 5; ++i) {
    Form1.buy[i]->enabled = true;
    Form1.sale[i]->enabled = true;
  }
  for (Control* c : {Form1.allbuy, Form1.allsale, Form1.buyinfo, Form1.kariire, Form1.Command1}) c->enabled = true;
}

}  // namespace zen
