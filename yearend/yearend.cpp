// The year end and the rank display.
#include "core/game.h"

namespace zen {

void Game::yearend() {}
void Game::showrank() {}

}  // namespace zen
