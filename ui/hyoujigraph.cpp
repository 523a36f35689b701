// The total-assets graph setting hyoujigraph and its menu item.
#include "core/game.h"

namespace zen {

void hyoujigraph::build() {
  caption = "総額のグラフ表示";
  width = 2376;
  height = 1104;
  border = Border::Sizable;
  // In tab order: "OFF" comes first, so the focus starts on it.
  Option2 = &option("Option2", -1, 150, 525, 1065, 390, "OFF");
  Option2->click = [this] { Option2_Click(); };
  Option1 = &option("Option1", -1, 150, 150, 1065, 315, "ON");
  Option1->click = [this] { Option1_Click(); };
  Control& set = button("Command1", -1, 1296, 156, 912, 336, "設定");
  set.font = Font{"ＭＳ 明朝", 12};
  set.isdefault = true;  // Enter on a choice confirms it
  set.click = [this] { Command1_Click(); };
  // Closing from the title bar is the same as 設定, which restarts a market paused by the
  // click on the options menu.
  onclose = [this] { Command1_Click(); };
}

// The dialog marks no option, as the other two settings dialogs do: the window stores none as
// selected, and "OFF", first in the tab order, only holds the focus. The options act only when
// clicked.
void hyoujigraph::Form_Load() { g.placeby(*this, 150, 150); }

void hyoujigraph::Option1_Click() { g.s.totalgraph = 1; }
void hyoujigraph::Option2_Click() { g.s.totalgraph = 0; }

void hyoujigraph::Command1_Click() {
  g.timeron(*g.Form1.Timer1, true);
  g.timeron(*g.Form1.Timer2, true);
  g.unload(*this);
}

// Modeless: the main window stays enabled while the dialog is open.
void Form1::sougraph_Click() { g.show(g.hyoujigraph); }

}  // namespace zen
