// The ten-year ending window.
#include "core/game.h"

namespace zen {

void End10nen::build() {
  caption = "１０年経過しました。";
  width = 4200;
  height = 3024;
}

void End10nen::Form_Load() {}
void End10nen::Command1_Click() {}

}  // namespace zen
