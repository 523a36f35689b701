// The rate chart on Picture1 and the rate indicators: arrow, blinking rate boxes, minimised title.
#include "core/game.h"

namespace zen {

void Game::chartmonths() {}
void Game::chartgrid() {}
void Game::chartstep() {}
void Game::chartclear() {}
void Game::chartresume() {}
void Game::showtrend() {}
void Game::flashrates() {}
void Game::showtitle() {}

}  // namespace zen
