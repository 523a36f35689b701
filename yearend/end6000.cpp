// The 6000億円 ending window: congratulations and the rank reached.
#include <tuple>

#include "core/game.h"

namespace zen {

void end6000::build() {
  caption = "おめでとうございます";
  width = 6912;
  height = 4260;
  backcolor = kYellow;
  border = Border::Fixed;
  // Its close button does what "The End" does; there is nothing to minimise back to.
  controlbox = true;
  minbutton = maxbutton = false;
  onclose = [this] { Command1_Click(); };

  for (auto [name, left, top, text] : {std::tuple{"Label2", 576, 720, "６０００億円ご達成"},
                                       std::tuple{"Label3", 648, 1440, "おめでとうございます"}}) {
    Control& l = label(name, -1, left, top, 5712, 612, text);
    l.forecolor = kRed;
    l.font.size = 24;
    l.align = Align::Center;
  }
  Control& intro = label("Label4", -1, 900, 2250, 4815, 390, "貴殿の為替ディーラとしての段位は、");
  intro.font.size = 12;
  intro.align = Align::Right;
  kyuu = &label("kyuu", -1, 2325, 2775, 2340, 525, "初段");
  kyuu->transparent = false;
  kyuu->forecolor = kYellow;
  kyuu->backcolor = kBlue;
  kyuu->font.size = 24;
  kyuu->border = true;
  kyuu->align = Align::Center;

  Control& end = button("Command1", -1, 5400, 3825, 1440, 330, "The End");
  end.font.size = 12;
  end.click = [this] { Command1_Click(); };
}

void end6000::Form_Load() { g.centre(*this); }

void end6000::Command1_Click() {
  g.hide(*this);
  g.show(g.ending);
}

}  // namespace zen
