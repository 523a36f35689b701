// The information shop jouhoya: tips for a million dollars.
#include "core/game.h"

namespace zen {

void Jouhoya::build() {
  caption = "怪しい情報屋";
  width = 3204;
  height = 3360;
}

void Jouhoya::Form_Load() {}
void Jouhoya::Command1_Click() {}
void Jouhoya::Command2_Click() {}
void Ttsttb::buyinfo_Click() {}

}  // namespace zen
