// The forward-result setting sakireslt.
#include "core/game.h"

namespace zen {

void Sakiresl::build() {
  caption = "先物の結果表示";
  width = 3636;
  height = 1188;
}

void Sakiresl::Form_Load() {}
void Sakiresl::Option1_Click(int) {}
void Sakiresl::Command1_Click() {}

}  // namespace zen
