// The Platform port: the few things only a platform can do for the game core.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "core/storage.h"
#include "core/task.h"
#include "core/window.h"

namespace zen {

class Game;
class WaitAwaiter;
class Window;
struct Control;

enum class Buttons { Ok, OkCancel, YesNo };
enum class Answer { Ok, Cancel, Yes, No };

// A message box's title. It has a type of its own so that a title and a text, which come in
// that order everywhere, cannot change places unnoticed: a swap does not compile.
struct Title {
  explicit constexpr Title(std::string_view t) : text(t) {}
  std::string_view text;
};
// The title of every box that names no other.
inline constexpr Title kGameTitle{"ゼニトロン２"};

// One message box or pause that a procedure of the core waits for. It lives in the waiting
// coroutine's frame; the front end keeps a pointer to it until it calls complete() or is told
// that the wait is dropped().
class Wait {
 public:
  enum class Kind { Box, Pause };
  Wait(Game& game, Kind kind) : kind(kind), game_(&game) {}
  Wait(const Wait&) = delete;
  Wait& operator=(const Wait&) = delete;
  ~Wait() {
    if (stacked_ || !done_) unlink();
  }

  const Kind kind;
  Title title{std::string_view()};  // a box: its title, text and buttons
  std::string text;
  Buttons buttons = Buttons::Ok;
  int ms = 0;       // a pause: about how long

  // The box answered, the time up. The front end may call it at once, from inside
  // Platform::msgbox or pause (the waiting procedure then goes on without ever stopping), or
  // later from its event loop. Waits are resumed in stack order: the newest first, so a box
  // opened during a pause is answered before the pause ends, however the two complete.
  void complete(Answer a = Answer::Ok) {
    if (done_) return;
    done_ = true;
    answer_ = a;
    if (waiter_) resume();
  }
  bool completed() const { return done_; }
  Answer answer() const { return answer_; }

 private:
  friend class Game;
  friend class WaitAwaiter;
  void resume();  // the waiting procedure, in stack order
  void unlink();  // off the stack; the platform told if it was never completed
  Game* game_;
  co::coroutine_handle<> waiter_;  // the coroutine stopped on this wait, once it has stopped
  Answer answer_ = Answer::Ok;
  bool done_ = false;
  bool stacked_ = false;  // on the game's wait stack
};

class Platform {
 public:
  virtual ~Platform() = default;
  // Shows the message box that w describes and calls w.complete(answer) when a button is
  // taken. Other events run while the box is open.
  virtual void msgbox(Wait& w) = 0;
  // Calls w.complete() after about w.ms milliseconds; other events run meanwhile.
  virtual void pause(Wait& w) = 0;
  // The wait is gone without having been completed: the program ended, and the procedures
  // that still waited are being destroyed. Close the box, stop the timer, forget the pointer;
  // never complete it.
  virtual void dropped(Wait&) {}
  // The front end's own name for the version box ("Qt 6 版" on the desktop); empty: none.
  virtual std::string_view edition() const { return ""; }
  // The clock, in milliseconds, for reseeding the random generator.
  virtual std::uint64_t clockMs() = 0;
  // The screen, in twips, for centring windows (the driver's is 1024 x 768 pixels).
  virtual int screenwidth() { return 1024 * kTwipsPerPixel; }
  virtual int screenheight() { return 768 * kTwipsPerPixel; }
  // The program ends: close everything and leave the event loop.
  virtual void quit() = 0;
  // Where the save file is kept. The host decides (a data directory, the working directory,
  // browser storage, memory); the core only hands over and takes back whole files.
  virtual Storage& storage() = 0;
  // A line for the host's log: what the player's message box leaves out (which line of a save
  // file is damaged, why a save failed). Never shown in the game itself.
  virtual void log(std::string_view) {}
  // Notifications, so a front end can follow the window data.
  virtual void shown(Window&) {}
  virtual void hidden(Window&) {}
  virtual void activated(Window&) {}
  // The window was unloaded: its controls are dropped at its next load, so a front end lets go
  // of everything it holds for them now.
  virtual void unloaded(Window&) {}
  virtual void timerchanged(Window&, Control&) {}
  // Called after every event the core handled, before every box and pause and after every
  // wait resumed: a front end brings its widgets in line with the window data here.
  virtual void sync() {}
};

// A platform that shows nothing: every box takes its first button, pauses end at once, the
// clock advances by one millisecond a reading, and the save is kept in memory. For benchmarks
// and tools.
class NullPlatform : public Platform {
 public:
  void msgbox(Wait& w) override { w.complete(w.buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok); }
  void pause(Wait& w) override { w.complete(); }
  std::uint64_t clockMs() override { return ++clock; }
  void quit() override {}
  Storage& storage() override { return save; }
  std::uint64_t clock = 0;
  MemoryStorage save;
};

}  // namespace zen
