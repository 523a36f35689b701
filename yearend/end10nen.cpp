// The ten-year ending window: the final holdings, and the goal missed.
#include "core/game.h"

namespace zen {

// Builds the fixed window that Game::tenyearend loads, fills through the three kept pointers with
// the main window's captions, and only then shows; its one button leads on to the closing window.
void end10nen::build() {
  caption = "１０年経過しました。";
  width = 4200;
  height = 3024;
  backcolor = kLightGreen;
  border = Border::Fixed;
  // No title-bar buttons: "Game Over" is the only way on.
  controlbox = minbutton = maxbutton = false;

  // Returns the control so that a caller can adjust it further, as the first heading does to
  // centre its text.
  auto heading = [this](int index, int l, int t, int w, const char* text) -> Control& {
    Control& c = label("Label2", index, l, t, w, 315, text);
    c.transparent = false;
    c.backcolor = kPaleCyan;
    c.border = true;
    c.font = Font{"System", 13.2};
    return c;
  };
  heading(2, 225, 225, 840, "総資産").align = Align::Center;
  // Neighbours in this row overlap by 15 units, so their edges coincide: 225 + 840 = 1065 against
  // 1050, then 1050 + 2115 = 3165 against 3150.
  ttlmoney = &whitebox("ttlmoney", -1, 1050, 225, 2115, 315);
  Control& year = whitebox("nenhyouji", -1, 3150, 225, 765, 315);
  year.backcolor = kYellow;
  year.align = Align::Right;
  heading(0, 225, 600, 3690, "手持ちの円");
  enhyouji = &whitebox("enhyouji", -1, 225, 900, 3690, 315);
  enhyouji->font.size = 12;
  heading(1, 225, 1275, 3690, "手持ちのドル");
  doruhyouji = &label("doruhyouji", -1, 225, 1575, 3690, 315);
  doruhyouji->transparent = false;
  doruhyouji->border = true;
  doruhyouji->font.size = 12;
  doruhyouji->align = Align::Center;
  Control& missed = label("Label1", -1, 225, 1950, 3615, 390, "６０００億円達成ならず！");
  missed.forecolor = kRed;
  missed.font.size = 12.6;
  missed.align = Align::Center;

  Control& over = button("Command1", -1, 1050, 2550, 1815, 330, "Game Over");
  over.font.size = 12;
  over.click = [this] { Command1_Click(); };
}

void end10nen::Form_Load() { g.centre(*this); }

void end10nen::Command1_Click() {
  // Form1 stays disabled from tenyearend, so play does not resume behind the closing window.
  g.hide(*this);
  g.show(g.ending);
}

}  // namespace zen
