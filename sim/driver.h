// The headless driver: the game with a virtual clock, scripted random values and scripted answers,
// reading a script of player actions and writing a transcript.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/timers.h"
#include "sim/query.h"

namespace zen::sim {

// A fault in the script: reported as "error LINE: WHAT" and exit status 1. The text is kept
// whole: a script's word may hold any byte, NUL included, and is quoted back as it is.
struct ScriptError : std::runtime_error {
  explicit ScriptError(const std::string& what) : std::runtime_error(what), text(what) {}
  std::string text;
};

// A front end that shows the driver's game on widgets of its own and takes the driver's actions
// there: the Qt front end's replay mode. The driver keeps the clock, the random values, the
// answers and the transcript; the front end is told what the game tells the driver's platform,
// shows each message box and takes the driver's answer on it, and performs each click, scroll,
// close, window state and timer event on its widgets, returning the game's answer.
class Front {
 public:
  virtual ~Front() = default;
  // Told of every window and timer change and every sync, and of the end of the program.
  virtual Platform& platform() = 0;
  // Shows the box and takes `answer` on it.
  virtual void msgbox(Title title, std::string_view text, Buttons buttons, Answer answer) = 0;
  virtual Refusal click(Window& w, Control& c) = 0;
  virtual Refusal scroll(Window& w, Control& c, int value) = 0;
  virtual Refusal closebox(Window& w) = 0;
  virtual Refusal fire(Window& w, Control& t) = 0;
  virtual void statechanged(Window& w, WinState state) = 0;
  // A key pressed and a menu-bar event, played on the widgets; a front end that plays neither
  // leaves them to the game.
  virtual Refusal key(Window& w, Key k) { return w.g.key(w, k); }
  virtual Refusal menu(Window& w, Control* title, MenuReport r) { return w.g.menu(w, title, r); }
};

// The driver's platform: answers from a queue, a virtual clock, and the transcript.
//
// A box's answer is chosen, and the box written to the transcript, when the box is shown. In
// the immediate mode (the default) it is then taken at once and a pause is over at once, so a
// procedure of the game runs to its end without stopping. In the suspended mode every box and
// pause really stops its procedure; settle() completes them, the newest first, after the
// action that opened them has returned. Both modes give the same transcript.
class SimPlatform : public Platform {
 public:
  explicit SimPlatform(std::ostream* out) : out(out) {}
  void msgbox(Wait& w) override;
  void pause(Wait& w) override;
  void dropped(Wait& w) override;
  std::uint64_t clockMs() override { return now; }
  void quit() override;
  void shown(Window& w) override;
  void hidden(Window& w) override;
  void activated(Window& w) override;
  void unloaded(Window& w) override;
  void timerchanged(Window& w, Control& t) override;
  void sync() override;
  Storage& storage() override { return *store; }
  void log(std::string_view line) override;

  std::ostream* out;              // the transcript; null writes none
  std::ostream* logto = nullptr;  // the log lines (save and load failures); null writes none
  Storage* store = nullptr;       // the save file
  Front* front = nullptr;         // the widgets the game is shown on and played through, if any
  std::uint64_t now = 0;          // the virtual clock, ms
  std::deque<Answer> answers;     // queued answers for the next message boxes
  bool quitted = false;
  TimerSchedule timers;           // the running timers on the virtual clock
  bool suspend = false;           // the suspended mode
  // The waits the suspended mode holds, oldest first, with the answers already chosen.
  std::vector<std::pair<Wait*, Answer>> pending;
  // Completes the held waits, newest first, and those their procedures open, until none is held.
  void settle();
  // Chooses the answer when none is queued (the autoplayer's players answer here); unset: the first button.
  std::function<Answer(std::string_view title, std::string_view text, Buttons)> chooser;
  // Called for every message box, after its answer is chosen (the autoplayer listens here).
  std::function<void(std::string_view title, std::string_view text, Answer)> onmsgbox;
  // Called after every timer event the driver raises, with the timer's "window.timer" name.
  std::function<void(const std::string& timer)> afterfire;
  // Called for every click and scroll asked of the driver, refused or not, as its script line.
  std::function<void(const std::string& line)> onaction;
};

class Driver {
 public:
  // The save file is kept in `storage`; without one, in memory for this driver alone, so that
  // drivers side by side never share a save.
  explicit Driver(std::ostream* out, std::uint64_t clockstart = 0, std::unique_ptr<Storage> storage = nullptr);
  std::unique_ptr<Storage> storage;
  SimPlatform port;
  Game game;

  // Starts the program as the game does: title screen, then Form1.
  void start();
  // Runs a whole script; returns the exit status (0, or 1 after a script error).
  int run(std::istream& in, std::ostream& err);
  // Runs one command given as words; throws ScriptError.
  void command(const std::vector<std::string>& words);
  // Advances the virtual clock, raising every timer event that falls due.
  void wait(std::uint64_t ms);
  // Splits a script line into words; a word in double quotes may hold spaces.
  static std::vector<std::string> words(const std::string& line);

  // Parses "WIN.CTRL" or "WIN.CTRL(i)" into its window and control; throws ScriptError.
  std::pair<Window*, Control*> target(const std::string& text);
  // The player's clicks, scrolls and closes and the clock's timer events, as the game takes
  // them; each prints "refused TARGET: REASON" with the game's answer and returns false when it
  // could not happen.
  bool click(const std::string& text);
  bool scroll(const std::string& text, int value);
  bool fire(const std::string& text, int times = 1);
  bool close(const std::string& window);
  // A key pressed while WIN is the active window, and what a menu bar reports ("WIN.TITLE
  // press|slide|keyboard", "WIN dismiss"): refused as a click is, for the window.
  bool key(const std::string& window, const std::string& keyname);
  bool menu(const std::string& target, const std::string& report);

 private:
  bool refused(const std::string& text, Refusal r);  // prints the refusal, if any
  std::ostream* out_;
};

}  // namespace zen::sim
