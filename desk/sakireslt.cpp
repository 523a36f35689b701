// The forward-result setting sakireslt: whether each settled contract is announced. It is unloaded
// when closed, so it never shows the setting in force.
#include "core/game.h"

namespace zen {

void sakireslt::build() {
  caption = "先物の結果表示";
  width = 3636;
  height = 1188;
  border = Border::Fixed;
  option("Option1", 0, 144, 216, 2520, 300, "結果表示しない").click = [this] { Option1_Click(0); };
  option("Option1", 1, 144, 648, 2520, 300, "結果表示する").click = [this] { Option1_Click(1); };
  Control& ok = button("Command1", -1, 2808, 216, 612, 396, "OK");
  ok.isdefault = true;  // Enter on a choice confirms it
  ok.click = [this] { Command1_Click(); };
  // The title-bar close button does what OK does, so the market is never left stopped.
  onclose = [this] { Command1_Click(); };
}

void sakireslt::Form_Load() { g.placeby(*this, 0, 0); }

void sakireslt::Option1_Click(int index) { g.s.fwdresultshow = index == 1 ? kResultsAnnounced : kResultsSilent; }

void sakireslt::Command1_Click() {
  g.unload(*this);
  g.backtomarket(true);
}

}  // namespace zen
