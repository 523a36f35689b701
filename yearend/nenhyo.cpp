// The year-end notice setting nenhyo and its menu item.
#include "core/game.h"

namespace zen {

void Nenhyo::build() {
  caption = "年末のお知らせ表示";
  width = 3924;
  height = 1164;
}

void Nenhyo::Form_Load() {}
void Nenhyo::Option1_Click(int) {}
void Nenhyo::Command1_Click() {}
void Ttsttb::nenmatu_Click() {}

}  // namespace zen
