// The load, save and quit commands of the main window.
#include "core/game.h"

namespace zen {

void Ttsttb::dataload_Click() {}
void Ttsttb::datasave_Click() {}
void Ttsttb::hoshuu_Click() {}
void Ttsttb::owari_Click() {}

}  // namespace zen
