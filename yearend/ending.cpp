// The closing window ending, whose Quit ends the program.
#include "core/game.h"

namespace zen {

void Ending::build() {
  caption = "ゼニトロン２";
  width = 6612;
  height = 3228;
}

void Ending::Form_Load() {}
void Ending::Command1_Click() {}

}  // namespace zen
