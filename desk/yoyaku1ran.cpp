// The contract list window yoyaku1ran; its List1 shows the pending contracts, in booking order.
#include "core/game.h"

namespace zen {

void yoyaku1ran::build() {
  caption = "先物取引予約状況一覧";
  width = 7476;
  height = 3852;
  border = Border::Fixed;
  List1 = &add(Kind::ListBox, "List1", -1, 144, 216, 7212, 3480);
  for (const Contract& c : g.contracts()) List1->items.push_back(c.line);
  Control& back = menu("modo", "", "戻る");
  back.cancel = true;
  back.click = [this] { modo_Click(); };
  // The title-bar close button goes back to the market as "戻る" does.
  onclose = [this] { modo_Click(); };
}

void yoyaku1ran::Form_Load() { g.placeby(*this, 0, 0); }

void yoyaku1ran::modo_Click() {
  g.hide(*this);
  g.backtomarket(false);
}

}  // namespace zen
