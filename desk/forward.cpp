// Forward contracts: opening the booking and list windows, the result setting, and settlement.
#include "core/game.h"

namespace zen {

void Ttsttb::sakimono_Click() {}
void Ttsttb::Command1_Click() {}
void Ttsttb::sakisaki_Click() {}
void Game::fwdsettle() {}

}  // namespace zen
