// The news event Timer2_Timer: interventions, the G7 and the resignation.
#include "core/game.h"

namespace zen {

void Ttsttb::Timer2_Timer() {}

}  // namespace zen
