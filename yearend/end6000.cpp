// The 6000億円 ending window.
#include "core/game.h"

namespace zen {

void End6000::build() {
  caption = "おめでとうございます";
  width = 6912;
  height = 4260;
}

void End6000::Form_Load() {}
void End6000::Command1_Click() {}

}  // namespace zen
