// The news event Timer2_Timer: a resignation, interventions when the dollar is very cheap or
// very dear, and the G7. Later news override earlier ones, as the market reads them.
#include "core/constants.h"
#include "core/game.h"
#include "core/numbers.h"

namespace zen {

void Form1::Timer2_Timer() {
  GameState& s = g.s;
  const Constants& k = g.constants;
  g.reseed();
  const double tts = s.ttsrate;
  const int kind = static_cast<int>(Int(g.Rnd() * k.K_b));
  const int r = static_cast<int>(Int(g.Rnd() * 30));
  std::string message;
  double newtts = tts;

  if (r == 15) {
    message = "内閣総理大臣辞任 － ？？？";
    newtts = tts + Int(g.Rnd() * k.K_e) - 3;
  }
  if (tts < 80) {
    if (kind == 0) message = "日銀単独介入－ドル買い－円安方向";
    if (kind == 1) message = "日独米３国協調介入－円安方向";
    newtts = tts + Int(g.Rnd() * k.K_c) + 5;
    s.trend = 1;
  }
  if (tts > 120) {
    if (kind == 0) message = "日銀単独介入－ドル売り－円高方向";
    if (kind == 1) message = "日独米３国協調介入－円高方向";
    newtts = tts - Int(g.Rnd() * k.K_c) - 5;
    s.trend = -1;
  }
  if (kind == 2) {
    message = "７ケ国蔵相会議（Ｇ７）開催";
    newtts = tts + Int(g.Rnd() * k.K_d) - 4;
  }
  keijiban->caption = message;
  s.ttsrate = newtts;
  s.newscount = 10;
}

}  // namespace zen
