// The booking window yoyaku.
#include "core/game.h"

namespace zen {

void Yoyaku::build() {
  caption = "先物為替予約";
  width = 5568;
  height = 4044;
}

void Yoyaku::Form_Load() {}
void Yoyaku::Option1_Click(int) {}
void Yoyaku::okok_Click() {}
void Yoyaku::Command1_Click() {}

}  // namespace zen
