// The level dialog: opened by a new game, it fixes the level and the starting funds.
#include "core/constants.h"
#include "core/game.h"

namespace zen {

namespace {
const char* const kLevelNames[5] = {"レベル１（易）", "レベル２", "レベル３", "レベル４", "レベル５"};
}  // namespace

void levelset::build() {
  caption = "レベル設定";
  width = 3756;
  height = 2076;
  backcolor = kLightGreen;
  border = Border::Fixed;
  static const int tops[5] = {228, 576, 975, 1296, 1656};
  for (int i = 0; i < 5; ++i)
    option("Option1", i, 144, tops[i], 2640, 240, kLevelNames[i]).click = [this, i] { Option1_Click(i); };
  // Enter on a level confirms it, as OK does.
  Control& ok = button("Command1", -1, 3024, 228, 612, 396, "OK");
  ok.isdefault = true;
  ok.click = [this] { return Command1_Click(); };
  // The title-bar close button does what OK does: the game cannot start otherwise.
  onclose = [this] { return Command1_Click(); };
}

void levelset::Form_Load() {
  g.s.levelchoice = 0;
  g.placeby(*this, 500, 500);
}

void levelset::Option1_Click(int index) {
  g.s.levelchoice = index;
  g.s.level = index;
}

Task levelset::Command1_Click() {
  GameState& s = g.s;
  g.Form1.enabled = true;
  int k = s.levelchoice >= 0 && s.levelchoice <= 4 ? s.levelchoice : 0;
  s.yenheld = kLevelMoney[k];
  s.principal = s.yenheld;
  s.yearbase = s.yenheld;
  g.showen();
  g.showdoru();
  g.showttl();
  s.level = s.levelchoice;
  g.unload(*this);
  g.enabledesk();
  co_await g.msgbox(Title{"Message"}, "さあ、手持ち６０００億円めざして、頑張ってください。");
}

}  // namespace zen
