// The port in a web page: message boxes as modal dialogs and pauses as the page's timers, whose
// answers and time come back as events of their own; the page's clock and size; and the window
// data sent to the page's renderer as JSON.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/platform.h"
#include "core/timers.h"

namespace zenweb {

// What the page reports. Each names its window by its place in Game::windows(), the load of
// that window it was meant for, and its control by its place in the window's controls, so a
// click that reaches a window rebuilt meanwhile is dropped rather than landing on another
// control. A box's answer and a pause's end name the wait the port gave the page.
struct Event {
  enum Type { None, Click, Scroll, Close, Fire, Move, State, Advance, Import, Key, Menu, Answer, Resume };
  int type = None;
  int window = -1;
  int load = -1;
  int control = -1;
  // Scroll: value; Move: left, top in pixels; State: window state; Advance: ms; Fire (the tests'
  // clock only): times; Key: zen::Key; Menu: zen::MenuReport (control: the title, -1 for Dismiss);
  // Answer: the box, the button taken; Resume: the pause.
  int a = 0, b = 0;
};

// The save in the browser: the same bytes as the desktop's ztron102.dat, in the page's local
// storage, which replaces a value in one step. A file the player loads from disk goes to the
// game's own load command (Game::importsave) and is kept only once the game has taken it.
class WebStorage : public zen::Storage {
 public:
  zen::StoredBytes read() override;
  std::optional<zen::StorageError> replace(std::string_view bytes) override;
};

// A JSON text of s, appended to out.
void jsonquote(std::string& out, std::string_view s);

class WebPlatform : public zen::Platform {
 public:
  // manualclock: the clock stands still and timers run only when the page advances it (the
  // tests' hook, as the driver does it); otherwise the page's own timers and clock.
  explicit WebPlatform(bool manualclock) : manual_(manualclock) {}
  void attach(zen::Game* g) { game_ = g; }

  void msgbox(zen::Wait& w) override;
  void pause(zen::Wait& w) override;
  void dropped(zen::Wait& w) override;
  std::uint64_t clockMs() override;
  int screenwidth() override;
  int screenheight() override;
  void quit() override;
  void shown(zen::Window& w) override;
  void hidden(zen::Window& w) override;
  void activated(zen::Window& w) override;
  void unloaded(zen::Window& w) override;
  void timerchanged(zen::Window& w, zen::Control& t) override;
  void sync() override;
  zen::Storage& storage() override { return storage_; }
  void log(std::string_view line) override;
  std::string_view edition() const override;

  // Runs one event of the page.
  void dispatch(const Event& e);
  // Runs one call of the page into the game (f), and tells the page once at its end what
  // changed: the page draws nothing before the call returns, and a tick that pauses and goes on
  // in one call would otherwise send the same windows two or three times.
  template <class F>
  void call(F f) {
    ++calls_;
    f();
    if (--calls_ == 0 && unsent_) {
      unsent_ = false;
      send();
    }
  }
  bool quitting() const { return quitting_; }

  // The tests' hook (web/testhook.cpp), with the manual clock only: the driver's transcript of
  // what the game did (shown and hidden windows, answered boxes, the end, and what the hook
  // adds), the player's actions that reached the game since last asked, and every loaded
  // window's data as the page is sent it, in full.
  bool testing() const { return manual_; }
  std::string transcript;
  std::vector<std::string> passed;
  std::string snapshot();
  int loadof(int index) { return loads_[index]; }
  zen::Game* game() const { return game_; }

 private:
  struct Sent {  // what the page was last told of a control
    bool init = false;
    std::string props;
    std::size_t drawn = 0;
    int cleared = -1;
  };
  struct SentWindow {
    bool init = false;
    bool shown = false;  // visible at the last sync
    int load = -1;
    std::string props;
    std::vector<Sent> controls;
  };
  void send();
  void import();
  void advance();
  void firetimes();
  void goon();
  void finish(int id, zen::Wait::Kind kind, int answer);
  void windowjson(std::string& out, int index, zen::Window& w, SentWindow& sent);
  int indexof(const zen::Window& w) const;

  zen::Game* game_ = nullptr;
  WebStorage storage_;
  bool manual_ = false;
  bool quitting_ = false;
  bool syncing_ = false;
  int calls_ = 0;        // calls of the page under way
  bool unsent_ = false;  // a sync() came during the call
  bool canload_ = false;
  int waitids_ = 0;  // boxes and pauses given to the page so far, to name each one
  std::map<int, zen::Wait*> waits_;  // the boxes and pauses the page has, by their names
  std::uint64_t now_ = 0;  // the manual clock, ms
  // The manual clock's work that a box has stopped until it is answered: the time still to run
  // up to until_, and the rest of a test's `fire TIMER N`.
  std::uint64_t until_ = 0;
  struct Firing {
    int window = -1, load = -1, control = -1;
    int left = 0;
  } firing_;
  std::map<int, int> loads_;  // loads of each window so far, by its index
  std::vector<SentWindow> sent_;
  std::vector<int> raised_;  // windows brought to the front since the last sync, in order
  zen::TimerSchedule timers_;  // the manual clock's timers
};

}  // namespace zenweb
