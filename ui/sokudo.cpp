// The speed dialog sokudo and its menu item.
#include "core/game.h"

namespace zen {

void Sokudo::build() {
  caption = "進行速度設定";
  width = 3732;
  height = 1476;
}

void Sokudo::Form_Load() {}
void Sokudo::HScroll1_Change() {}
void Sokudo::Command1_Click() {}
void Sokudo::Command2_Click() {}
void Ttsttb::speed_Click() {}

}  // namespace zen
