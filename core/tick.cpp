// The market tick Timer1_Timer: the rate model and the calendar, in the order of its steps.
#include "core/game.h"

namespace zen {

void Ttsttb::Timer1_Timer() {}

}  // namespace zen
