// A watchdog against a hang of the front end: the replay's actions and timer events beat a
// heart; when it stops for too long, the program ends.
#pragma once
#include <cstdint>

namespace zenqt {

// A beat, at every action and timer event of the replay.
void heartbeat();
std::uint64_t replayheartbeat();

// A replay that stops moving is a hang of the front end (a message box that nothing answers,
// say): after `seconds` without a beat, the program ends with status 3. A crash prints its stack.
void watchdog(int seconds);

}  // namespace zenqt
