// The total-assets graph setting hyoujigraph and its menu item.
#include "core/game.h"

namespace zen {

void Hyoujigr::build() {
  caption = "総額のグラフ表示";
  width = 2376;
  height = 1104;
}

void Hyoujigr::Form_Load() {}
void Hyoujigr::Option1_Click() {}
void Hyoujigr::Option2_Click() {}
void Hyoujigr::Command1_Click() {}
void Ttsttb::sougraph_Click() {}

}  // namespace zen
