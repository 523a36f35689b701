// The dismissal window kubi and its animation: four frames of the dealer walking away, then
// the button that leads to the closing window.
#include "core/game.h"

namespace zen {

void kubi::build() {
  caption = "You are fired.";
  width = 6900;
  height = 4728;
  backcolor = kBlack;
  border = Border::Fixed;
  // Only a close button, and it does nothing until the animation has ended and the
  // player could click "Game Over" anyway: a dismissal has no way back into the game.
  controlbox = true;
  minbutton = maxbutton = false;
  onclose = [this] {
    if (Command1->visible) Command1_Click();
  };

  Label1 = &label("Label1", -1, 150, 150, 6615, 240);
  Label1->forecolor = kRed;
  Label1->align = Align::Center;
  Control& so = label("Label2", -1, 150, 525, 2790, 240, "したがいまして、貴方は...");
  so.forecolor = kRed;
  so.align = Align::Center;
  Control& fired = label("Label3", -1, 4350, 450, 2790, 465, "クビです。");
  fired.forecolor = kRed;
  fired.font.size = 18;
  fired.align = Align::Center;

  Image1 = &add(Kind::Image, "Image1", -1, 828, 828, 4584, 3168);
  Image1->picture = "kubikubi(0)";
  Image1->stretch = true;
  // The frames sit below the visible area; Image1 shows them one after the other.
  for (int i = 0; i < 4; ++i) {
    kubikubi[i] = &add(Kind::Image, "kubikubi", i, 756 + 648 * i, 5172, 4584, 3168);
    kubikubi[i]->picture = "kubikubi(" + std::to_string(i) + ")";
    kubikubi[i]->stretch = true;
  }

  Command1 = &button("Command1", -1, 4875, 1125, 1515, 330, "Game Over");
  Command1->font.size = 12;
  Command1->click = [this] { Command1_Click(); };

  Timer1 = &timer("Timer1");
  Timer1->click = [this] { Timer1_Timer(); };
}

void kubi::Form_Load() {
  Command1->visible = false;
  g.centre(*this);
  g.setinterval(*Timer1, 2000);
}

void kubi::Timer1_Timer() {
  int& frame = g.s.kubiframe;
  if (frame < 4) {
    Image1->picture = kubikubi[frame]->picture;
    frame += 1;
  } else {
    Command1->visible = true;
  }
}

void kubi::Command1_Click() {
  g.hide(*this);
  g.show(g.ending);
}

}  // namespace zen
