// The timers of a front end that moves its clock itself, by whole stretches of time: the
// driver's virtual clock and the page's test clock. The core only says when a timer starts,
// stops or changes its interval (Platform::timerchanged); this keeps when each running timer
// next falls due and raises the events that fall due as the clock moves on.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace zen {

class Game;
class Window;
struct Control;

class TimerSchedule {
 public:
  // A timer started, stopped or changed its interval at `now`: a running timer next falls due
  // one interval later.
  void changed(const Window& w, const Control& t, std::uint64_t now);
  // Forgets every timer (the program ended).
  void clear() { due_.clear(); }
  bool empty() const { return due_.empty(); }

  // Moves `now` on to `until`, raising on the way every timer event that falls due: the
  // earliest first, and those due at the same moment in a fixed order (the market tick, the
  // news, the dismissal's animation, then the rest). `now` reads the moment of each event while
  // `fire` raises it. A timer that stopped, or whose window is gone, is dropped. Once the game
  // has ended nothing more fires and the clock stays at the last event. An event that leaves
  // the game waiting (a box the player has still to answer) stops the clock at that event:
  // advance returns false, and is called again to go on once the wait is over.
  bool advance(Game& game, std::uint64_t& now, std::uint64_t until,
               const std::function<void(Window&, Control&)>& fire);

 private:
  std::map<std::string, std::uint64_t> due_;  // by "window.timer"
};

}  // namespace zen
