// The ending checks of every tick, the dismissal and the ten-year ending.
#include "core/game.h"

namespace zen {

void Game::endingchecks() {}
void Game::showfired(const std::string&) {}
void Game::tenyearend() {}

}  // namespace zen
