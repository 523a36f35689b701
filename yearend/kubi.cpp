// The dismissal window kubi and its animation.
#include "core/game.h"

namespace zen {

void Kubi::build() {
  caption = "You are fired.";
  width = 6900;
  height = 4728;
  timer("Timer1");
}

void Kubi::Form_Load() {}
void Kubi::Timer1_Timer() {}
void Kubi::Command1_Click() {}

}  // namespace zen
