// The Platform port: the few things only a platform can do for the game core.
#pragma once
#include <cstdint>
#include <string_view>

#include "core/storage.h"
#include "core/window.h"

namespace zen {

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

class Platform {
 public:
  virtual ~Platform() = default;
  // A modal message box; returns the button taken. Other events may run while it is open.
  virtual Answer msgbox(Title title, std::string_view text, Buttons buttons) = 0;
  // Yields to the event loop for about ms milliseconds; other events may run meanwhile.
  virtual void pause(int ms) = 0;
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
  // Called after every event the core handled and before every blocking call: a front end
  // brings its widgets in line with the window data here.
  virtual void sync() {}
};

// A platform that shows nothing: every box takes its first button, pauses return at once,
// the clock advances by one millisecond a reading, and the save is kept in memory. For
// benchmarks and tools.
class NullPlatform : public Platform {
 public:
  Answer msgbox(Title, std::string_view, Buttons b) override {
    return b == Buttons::YesNo ? Answer::Yes : Answer::Ok;
  }
  void pause(int) override {}
  std::uint64_t clockMs() override { return ++clock; }
  void quit() override {}
  Storage& storage() override { return save; }
  std::uint64_t clock = 0;
  MemoryStorage save;
};

}  // namespace zen
