// The closing window ending: thanks to the player, and Quit, which ends the program.
#include "core/game.h"
#include "core/version.h"

namespace zen {

void ending::build() {
  caption = "ゼニトロン２";
  width = 6612;
  height = 3228;
  backcolor = kBlack;
  border = Border::Fixed;
  // No title-bar buttons: Quit is the only way out, and nothing leads back into the game.
  controlbox = minbutton = maxbutton = false;

  static const char* const lines[4] = {"この度は、ゼニトロン２でご遊戯頂き", "まことに有り難うございます。",
                                       "今後ともご愛顧下さいますよう", "お願い申し上げます。"};
  for (int i = 0; i < 4; ++i) {
    Control& l = label("Label2", i, 720, 432 * (i + 1), 4620, 444, lines[i]);
    l.forecolor = kRed;
    l.font = Font{"ＭＳ ゴシック", 13.8};
  }
  Control& credit = label("Label1", -1, 1872, 2304, 2460, 396, "Zenitron " ZENITRON_VERSION " for Qt");
  credit.forecolor = kRed;
  credit.align = Align::Center;

  button("Command1", -1, 5616, 216, 768, 396, "Quit").click = [this] { Command1_Click(); };
}

void ending::Form_Load() { g.centre(*this); }

// Ends the program at once, whatever else is still open; nothing is saved.
void ending::Command1_Click() { g.endprogram(); }

}  // namespace zen
