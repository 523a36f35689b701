// Game: the program-wide state, the random generator, every window, and the procedures of the
// shared module (money displays, chart, settlement, year end, endings). One per run.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/constants.h"
#include "core/gamestate.h"
#include "core/platform.h"
#include "core/rng.h"
#include "core/ttsttb.h"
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
  Constants constants;      // the market constants this game plays with
  bool ended = false;       // the program has ended; nothing runs any more
  bool inTick = false;      // a tick is running (it may be waiting in a message box or a pause)
  std::string reserved3;    // line 3 of the save file, kept byte for byte

  // Every window, in the driver's order.
  Ttsttb Form1{*this};
  Form2 openning{*this};
  Levelset levelset{*this};
  Sokudo sokudo{*this};
  Asobi asobi{*this};
  Verinfo verinfo{*this};
  Yoyaku yoyaku{*this};
  Yoyaku1r yoyaku1ran{*this};
  Sakiresl sakireslt{*this};
  Jouhoya jouhoya{*this};
  Nenhyo nenhyo{*this};
  Hyoujigr hyoujigraph{*this};
  Kubi kubi{*this};
  End6000 end6000{*this};
  End10nen end10nen{*this};
  Ending ending{*this};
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
  Answer msgbox(std::string_view text, Buttons b = Buttons::Ok, std::string_view title = "ゼニトロン２");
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

  // The shared module.
  void initgame();
  void enabledesk();
  void showen();
  void showdoru();
  void showttl();
  void chartmonths();
  void chartgrid();
  void chartstep();
  void chartclear();
  void chartresume();
  void showtrend();
  void flashrates();
  void showtitle();
  void fwdsettle();
  void yearend();
  void showrank();
  void endingchecks();
  void showfired(const std::string& reason);
  void tenyearend();

 private:
  std::vector<Window*> windows_;
};

}  // namespace zen
