// The help window asobi with the rules of the game, and its menu item.
#include "core/game.h"

namespace zen {

void Asobi::build() {
  caption = "遊び方";
  width = 6480;
  height = 2364;
}

void Asobi::Form_Load() {}
void Asobi::Command1_Click() {}
void Ttsttb::asobikata_Click() {}

}  // namespace zen
