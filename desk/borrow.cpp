// Borrowing: loans of 100億円 within the level's limit.
#include "core/game.h"

namespace zen {

void Ttsttb::kariire_Click() {}

}  // namespace zen
