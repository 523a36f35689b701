// Game: the program-wide state, the random generator, every window, and the procedures of the
// shared module (money displays, chart, settlement, year end, endings). One per run.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/gamestate.h"
#include "core/platform.h"
#include "core/rng.h"
#include "core/form1.h"
#include "desk/windows.h"
#include "ui/windows.h"
#include "yearend/windows.h"

namespace zen {

// Why a click, scroll or timer event could not happen; None when it can.
enum class Refusal { None, WindowNotShown, WindowDisabled, Hidden, Disabled, NotRunning };
std::string_view refusaltext(Refusal r);

class Game {
 public:
  explicit Game(Platform& port);
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // Program start: the title screen, then the main window.
  void start();

  Platform& port;
  GameState s;
  Rng rng;
  bool ended = false;       // the program has ended; nothing runs any more
  bool inTick = false;      // a tick is running (it may be waiting in a message box or a pause)
  std::string reserved3;    // line 3 of the save file, kept byte for byte

  // Every window, in the driver's order. Each window's class, its member here and its source
  // file carry the window's own name: class Form1 in core/form1.cpp, class yoyaku1ran in
  // desk/yoyaku1ran.cpp... (the classes are named with zen:: here, where the members' names
  // would hide them).
  zen::Form1 Form1{*this};
  zen::openning openning{*this};
  zen::levelset levelset{*this};
  zen::sokudo sokudo{*this};
  zen::asobi asobi{*this};
  zen::verinfo verinfo{*this};
  zen::yoyaku yoyaku{*this};
  zen::yoyaku1ran yoyaku1ran{*this};
  zen::sakireslt sakireslt{*this};
  zen::jouhoya jouhoya{*this};
  zen::nenhyo nenhyo{*this};
  zen::hyoujigraph hyoujigraph{*this};
  zen::kubi kubi{*this};
  zen::end6000 end6000{*this};
  zen::end10nen end10nen{*this};
  zen::ending ending{*this};
  const std::vector<Window*>& windows() const { return windows_; }
  Window* window(std::string_view name);

  // Window lifecycle, as the classic toolkit had it: using a window loads it (build, then
  // Form_Load); unloading drops its state, so the next use builds it afresh.
  void load(Window& w);
  void show(Window& w);      // loads, then shows; "show WIN" when it becomes visible
  void hide(Window& w);      // stays loaded
  void unload(Window& w);
  void activate(Window& w);  // bring to the front
  void centre(Window& w);    // centre on the screen
  void placeby(Window& w, int dx, int dy);  // at Form1's left and top plus dx, dy

  // Timers of the windows: these notify the platform so its clocks follow.
  void timeron(Control& t, bool on);
  void setinterval(Control& t, int ms);

  // Message boxes and pauses go through the platform; once the program has ended they do nothing.
  Answer msgbox(Title title, std::string_view text, Buttons b = Buttons::Ok);
  Answer msgbox(std::string_view text, Buttons b = Buttons::Ok) { return msgbox(kGameTitle, text, b); }
  void pause(int ms);
  void reseed();             // reseeds the generator from the clock
  double Rnd() { return rng.Rnd(); }
  void endprogram();

  // Events from a front end or the driver. Each checks nothing: callers ask `refusal` first.
  Refusal refusal(Window& w, Control& c) const;
  Refusal timerrefusal(Control& t) const;
  void click(Window& w, Control& c);
  void scroll(Window& w, Control& c, int value);
  void fire(Window& w, Control& t);
  void closebox(Window& w);  // the title-bar close button

  // The contract list: the lines of yoyaku1ran's List1 (loading that window if needed).
  std::vector<std::string>& contracts();

  // The shared module, by the file each procedure lives in.
  void initgame();      // core/form1.cpp
  void enabledesk();    // ui/money.cpp, with the money displays
  void showen();
  void showdoru();
  void showttl();
  void chartmonths();   // ui/chart.cpp, with the rate indicators
  void chartgrid();
  void chartstep();
  void chartclear();
  void chartresume();
  void showtrend();
  void flashrates();
  void showtitle();
  void fwdsettle();     // desk/forward.cpp
  void yearend();       // yearend/yearend.cpp
  void showrank();
  void endingchecks();  // yearend/endings.cpp
  void showfired(const std::string& reason);
  void tenyearend();

 private:
  std::vector<Window*> windows_;
};

}  // namespace zen
