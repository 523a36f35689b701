// The contract list window yoyaku1ran; its List1 holds the pending contracts.
#include "core/game.h"

namespace zen {

void Yoyaku1r::build() {
  caption = "先物取引予約状況一覧";
  width = 7476;
  height = 3852;
  add(Kind::ListBox, "List1", -1, 144, 216, 7212, 3480);
}

void Yoyaku1r::Form_Load() {}
void Yoyaku1r::modo_Click() {}

}  // namespace zen
