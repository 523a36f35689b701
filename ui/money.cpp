// The money displays showen, showdoru and showttl, and enabledesk, which starts play.
#include "ui/money.h"

#include "core/game.h"
#include "core/numbers.h"

namespace zen {

std::string moneytext(std::string_view sign, double a, bool rest) {
  std::string s(sign);
  double c = Int(a / 1000000000000.0);
  if (c > 0) {
    s += numtext(c) + "兆";
    a -= c * 1000000000000.0;
  }
  double o = Int(a / 100000000.0);
  if (o > 0) {
    s += numtext(o) + "億";
    a -= o * 100000000.0;
  }
  double m = Int(a / 10000.0);
  if (m > 0) {
    s += numtext(m) + "万";
    a -= m * 10000.0;
  }
  if (rest && a != 0) s += numtext(a);
  return s;
}

void Game::showdoru() { Form1.doruhyouji->caption = moneytext("＄", s.dollarheld, true); }

void Game::showen() { Form1.enhyouji->caption = moneytext("￥", s.yenheld, true); }

void Game::showttl() {
  Form1.ttlmoney->caption = moneytext("￥", Int(s.dollarheld * s.ttbrate) + s.yenheld, false);
}

void Game::enabledesk() {
  timeron(*Form1.Timer1, true);
  timeron(*Form1.Timer2, true);
  Form1.ctl("opt").enabled = true;
  for (int i = 0; i < 5; ++i) {
    Form1.ctl("buy", i).enabled = true;
    Form1.ctl("sale", i).enabled = true;
  }
  for (const char* n : {"allbuy", "allsale", "buyinfo", "kariire", "Command1"}) Form1.ctl(n).enabled = true;
}

}  // namespace zen
