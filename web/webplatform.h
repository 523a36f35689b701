// The port in a web page: message boxes as modal dialogs, pauses that yield to the browser, the
// page's clock and size, and the window data sent to the page's renderer as JSON.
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
// control.
struct Event {
  enum Type { None, Click, Scroll, Close, Fire, Move, State, Advance, Import, Key, Menu };
  int type = None;
  int window = -1;
  int load = -1;
  int control = -1;
  // Scroll: value; Move: left, top in pixels; State: window state; Advance: ms; Fire (the tests'
  // clock only): times; Key: zen::Key; Menu: zen::MenuReport (control: the title, -1 for Dismiss)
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
  void attach(zen::Game& g) { game_ = &g; }

  // For now the box and the pause still wait in place, under Asyncify, and complete their
  // wait before they return.
  void msgbox(zen::Wait& w) override { w.complete(ask(w.title, w.text, w.buttons)); }
  void pause(zen::Wait& w) override {
    delay(w.ms);
    w.complete();
  }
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

  // Runs one event of the page. Called from the page when the game is idle, and from inside a
  // message box or a pause for the events that arrived while it waited.
  void dispatch(const Event& e);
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
  zen::Answer ask(zen::Title title, std::string_view text, zen::Buttons buttons);
  void delay(int ms);

 public:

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
  void drain();
  void import();
  void advance(std::uint64_t ms);
  void windowjson(std::string& out, int index, zen::Window& w, SentWindow& sent);
  int indexof(const zen::Window& w) const;

  zen::Game* game_ = nullptr;
  WebStorage storage_;
  bool manual_ = false;
  bool quitting_ = false;
  bool syncing_ = false;
  bool canload_ = false;
  int boxes_ = 0;  // message boxes opened so far, to name each one
  std::uint64_t now_ = 0;  // the manual clock, ms
  std::map<int, int> loads_;  // loads of each window so far, by its index
  std::vector<SentWindow> sent_;
  std::vector<int> raised_;  // windows brought to the front since the last sync, in order
  zen::TimerSchedule timers_;  // the manual clock's timers
};

}  // namespace zenweb
