// The information shop jouhoya: tips for a million dollars.
#include "core/constants.h"
#include "core/game.h"
#include "core/numbers.h"

namespace zen {

namespace {

constexpr double kPrice = 1000000;  // dollars

}  // namespace

void jouhoya::build() {
  caption = "怪しい情報屋";
  width = 3204;
  height = 3360;
  backcolor = kLightGrey;
  border = Border::Fixed;

  // The drawing comes first so that the dealer's words lie on top of it.
  Control& scene = add(Kind::Image, "Image2", -1, 228, 72, 2784, 1944);
  scene.picture = "jouhoya2";
  scene.stretch = true;
  Label1[0] = &label("Label1", 0, 372, 384, 2568, 240, "信じる信じないは.......");
  Label1[1] = &label("Label1", 1, 372, 600, 2568, 240, "......あんた次第だ。ﾍﾍﾍ");
  Label1[2] = &label("Label1", 2, 300, 900, 2565, 240);
  Label1[3] = &label("Label1", 3, 300, 1125, 2565, 240);
  Control& dealer = add(Kind::Image, "Image1", -1, 228, 2028, 900, 900);
  dealer.picture = "dealer";
  dealer.stretch = true;
  button("Command1", -1, 1368, 1872, 1668, 540, "買う（$100万）").click = [this] { return Command1_Click(); };
  Control& leave = button("Command2", -1, 1368, 2520, 1668, 540, "買わない");
  leave.cancel = true;
  leave.click = [this] { Command2_Click(); };

  // Closing from the title bar is walking away without paying; otherwise the main window
  // would stay disabled and the market stopped.
  onclose = [this] { Command2_Click(); };
}

void jouhoya::Form_Load() { g.placeby(*this, 500, 500); }

// Leaving the shop, paid or not: it is built afresh next time, and the market resumes.
static void leave(Game& g) {
  g.unload(g.jouhoya);
  g.backtomarket(false);
}

Task jouhoya::Command1_Click() {
  GameState& s = g.s;
  g.reseed();
  if (s.dollarheld > kPrice) {
    s.dollarheld = s.dollarheld - kPrice;
    g.showdoru();
    g.showttl();
    // Always genuine at the easiest level, ever less likely above it. A false tip ends
    // whatever tip was still in force.
    double k = Int(g.Rnd() * g.constants.K_c * s.level);
    s.tipmode = k == 0 ? kTipBought : kNoTip;
    co_await g.msgbox("毎度ありぃ。");
  } else {
    co_await g.msgbox("金が足りないやないけぇ。なめたらあかんでぇ。");
  }
  leave(g);
}

void jouhoya::Command2_Click() { leave(g); }

// The dealer's tip is drawn when the shop opens: its numbers replace the old ones whether or
// not the player pays, and a tip in force runs on with them.
void Form1::buyinfo_Click() {
  GameState& s = g.s;
  g.reseed();
  g.timeron(*Timer1, false);
  enabled = false;
  s.tipbuyrate = Int(g.Rnd() * 20) + 90;
  s.tipsellrate = s.tipbuyrate + Int(g.Rnd() * 30) + 5;
  g.load(g.jouhoya);
  g.jouhoya.Label1[2]->caption = numtext(s.tipbuyrate) + "円以下で、すぐ買いだ。";
  g.jouhoya.Label1[3]->caption = "そして、" + numtext(s.tipsellrate) + "円で売りだ。";
  g.show(g.jouhoya);
}

}  // namespace zen
