// The title screen: shown for a moment at start-up, then it hands over to the main window.
#include "core/game.h"

namespace zen {

void openning::build() {
  // Borderless, so the caption shows only where the desktop lists its windows (a taskbar).
  caption = "ゼニトロン２";
  width = 5208;
  height = 4932;
  border = Border::None;
  titlebar = controlbox = false;
  Control& logo = add(Kind::Image, "Image1", -1, 144, 216, 4848, 4188);
  logo.picture = "logo";
  logo.stretch = true;
  Control& note = label("Label1", -1, 504, 4536, 4140, 240, "円とドルの為替ディーリング・ゲーム");
  note.forecolor = kRed;
  note.font = Font{"Bookman Old Style", 9.6};
  note.align = Align::Center;
}

// Game::start shows it, pauses and hands over to Form1.
void openning::Form_Load() { g.centre(*this); }

}  // namespace zen
