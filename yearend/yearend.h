// The year end's judgement of a year, for the rules and for players that plan by it.
#pragma once
#include "core/gamestate.h"

namespace zen {

// The year's profit as the year end counts it: yen plus dollars valued at TTB, less the total
// that the last year end fixed, rounded down to whole yen.
double yearprofit(const GameState& s);

// The profit the year must reach: 0.1 % of that total for each year of play, 1 % in year 10.
double requiredprofit(const GameState& s);

}  // namespace zen
