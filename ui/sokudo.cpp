// The speed dialog sokudo and its menu item: the milliseconds between two market ticks.
#include <algorithm>

#include "core/game.h"

namespace zen {

namespace {
constexpr int kStandardMs = 1000;
}  // namespace

void sokudo::build() {
  caption = "進行速度設定";
  // This dialog keeps its design position on the screen rather than following Form1.
  left = 1860;
  top = 2340;
  width = 3732;
  height = 1476;
  backcolor = kLightGreen;
  border = Border::Fixed;

  HScroll1 = &add(Kind::HScroll, "HScroll1", -1, 150, 150, 3390, 240);
  Control& bar = *HScroll1;
  bar.min = 100;
  bar.max = 2000;
  bar.smallchange = 100;
  bar.largechange = 100;
  bar.value = bar.min;
  bar.change = [this] { HScroll1_Change(); };
  for (int i = 0; i < 2; ++i) {
    Control& l = label("Label1", i, i == 0 ? 150 : 3165, 435, 375, 300, i == 0 ? "速" : "遅");
    l.font = Font{"ＭＳ ゴシック", 12};
    l.align = Align::Center;
  }
  button("Command1", -1, 150, 975, 1065, 390, "OK").click = [this] { Command1_Click(); };
  button("Command2", -1, 2475, 975, 1065, 390, "標準速度").click = [this] { Command2_Click(); };
  // The dialog has no cancel: closing it from its title bar confirms like OK, so the market
  // never stays stopped behind a dialog that is gone.
  onclose = [this] { Command1_Click(); };
}

void sokudo::Form_Load() {
  Control& bar = *HScroll1;
  // The bar cannot stand outside its range; the setting itself is only changed by moving it.
  bar.value = std::clamp(g.s.tickinterval, bar.min, bar.max);
}

void sokudo::HScroll1_Change() { g.s.tickinterval = HScroll1->value; }

void sokudo::Command2_Click() {
  g.s.tickinterval = kStandardMs;
  Control& bar = *HScroll1;
  if (bar.value != kStandardMs) {
    bar.value = kStandardMs;
    HScroll1_Change();
  }
}

void sokudo::Command1_Click() {
  g.unload(*this);
  g.backtomarket(true);
  g.setinterval(*g.Form1.Timer1, g.s.tickinterval);
}

// The market pauses while the speed is chosen; Form1 stays enabled.
void Form1::speed_Click() {
  g.timeron(*Timer1, false);
  g.timeron(*Timer2, false);
  g.show(g.sokudo);
}

}  // namespace zen
