// The year-end notice setting nenhyo and its menu item.
#include "core/game.h"

namespace zen {

void nenhyo::build() {
  caption = "年末のお知らせ表示";
  width = 3924;
  height = 1164;
  backcolor = kLightGreen;
  border = Border::Fixed;
  // It closes only with its own button, which restarts the market.
  controlbox = minbutton = maxbutton = false;
  // Neither option starts selected, whatever the setting: the window shows a choice, not the state.
  option("Option1", 0, 150, 150, 1440, 315, "表示しない").click = [this] { Option1_Click(0); };
  option("Option1", 1, 150, 600, 1440, 315, "表示する").click = [this] { Option1_Click(1); };
  Control& done = button("Command1", -1, 2700, 75, 1065, 390, "設定終了");
  done.isdefault = true;  // Enter on a choice confirms it
  done.click = [this] { Command1_Click(); };
}

void nenhyo::Form_Load() { g.placeby(*this, 150, 150); }

void nenhyo::Option1_Click(int index) { g.s.yearendshow = index; }

void nenhyo::Command1_Click() {
  g.backtomarket(true);
  g.unload(*this);
}

void Form1::nenmatu_Click() {
  g.show(g.nenhyo);
  enabled = false;
}

}  // namespace zen
