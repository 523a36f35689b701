// Spot dealing: buying and selling dollars by fixed amounts or all at once.
#include "core/game.h"

namespace zen {

void Ttsttb::buy_Click(int) {}
void Ttsttb::sale_Click(int) {}
void Ttsttb::allbuy_Click() {}
void Ttsttb::allsale_Click() {}

}  // namespace zen
