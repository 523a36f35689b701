// The version box verinfo and its menu item.
#include "core/game.h"

namespace zen {

void Verinfo::build() {
  caption = "ゼニトロン２のバージョン情報";
  width = 3984;
  height = 1992;
}

void Verinfo::Form_Load() {}
void Verinfo::Command1_Click() {}
void Ttsttb::ver_Click() {}

}  // namespace zen
