// Game: the program-wide state, the random generator, every window, and the procedures of the
// shared module (money displays, chart, settlement, year end, endings). One per run.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/constants.h"
#include "core/gamestate.h"
#include "core/platform.h"
#include "core/rng.h"
#include "core/form1.h"
#include "core/task.h"
#include "desk/forward.h"
#include "desk/windows.h"
#include "ui/windows.h"
#include "yearend/windows.h"

namespace zen {

// Why a player's click, scroll or close, or a timer's event, could not happen; None when it can.
// The driver prints the text of each as the reason of its "refused" lines.
enum class Refusal { None, WindowNotShown, WindowDisabled, Hidden, Disabled, NotRunning };
std::string_view refusaltext(Refusal r);

// How a game ended: the first of its endings that fired (one tick can bring more than one, as
// bankruptcy always brings the customers' check). None while the game goes on.
enum class GameEnd { None, Goal, Bankrupt, Customers, Profit, TenYears };

// What `co_await g.msgbox(...)` and `co_await g.pause(ms)` wait on: the wait itself, in the
// frame of the coroutine that waits.
class WaitAwaiter {
 public:
  WaitAwaiter(Game& g, Wait::Kind kind) : wait(g, kind) {}
  // Pushes the wait, shows the box or starts the pause; true when it was over at once.
  bool await_ready();
  void await_suspend(co::coroutine_handle<> h) noexcept;
  Wait wait;
};
class [[nodiscard]] BoxAwaiter : public WaitAwaiter {
 public:
  BoxAwaiter(Game& g, Title title, std::string_view text, Buttons b);
  Answer await_resume() const noexcept { return wait.answer(); }
};
class [[nodiscard]] PauseAwaiter : public WaitAwaiter {
 public:
  PauseAwaiter(Game& g, int ms) : WaitAwaiter(g, Wait::Kind::Pause) { wait.ms = ms; }
  void await_resume() const noexcept {}
};

class Game {
 public:
  explicit Game(Platform& port);
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;
  // Destroys the procedures that still wait, without resuming them; their waits are dropped.
  ~Game();

  // Program start: the title screen, its pause, then the main window. The caller keeps the
  // task, or hands it to keep().
  Task start();
  // Holds a task until it finishes (destroyed with the game if it never does); an exception it
  // has already finished with is thrown again here.
  void keep(Task t);

  Platform& port;
  GameState s;
  Rng rng;
  Constants constants;      // the market constants this game plays with
  bool ended = false;       // the program has ended; nothing runs any more
  bool inTick = false;      // a tick is running (it may be waiting in a message box or a pause)
  std::string reserved3;    // line 3 of the save file, kept byte for byte
  GameEnd gameend = GameEnd::None;  // how the game ended
  int gameendyear = 0;              // and in which game year (for a year end, the year it closed)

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

  // Message boxes and pauses, to co_await: they go through the platform, and wait on the one
  // wait stack. Once the program has ended a box takes its first button and a pause is over,
  // at once.
  BoxAwaiter msgbox(Title title, std::string_view text, Buttons b = Buttons::Ok) { return {*this, title, text, b}; }
  BoxAwaiter msgbox(std::string_view text, Buttons b = Buttons::Ok) { return {*this, kGameTitle, text, b}; }
  PauseAwaiter pause(int ms) { return {*this, ms}; }
  // Some box or pause is pending.
  bool waiting() const { return !waits_.empty(); }
  void reseed();             // reseeds the generator from the clock
  double Rnd() { return rng.Rnd(); }
  void endprogram();

  // What a front end, the driver and the autoplay's players may do: the player's actions and
  // the clock's. Each checks first whether the action can happen now (the window shown and
  // enabled, the control and its frame or menu title visible and enabled, the close button
  // there, the timer running) and, when it cannot, does nothing but say why. The same answers
  // can be asked beforehand, to find what a player could click.
  Refusal click(Window& w, Control& c);              // button, option, label, picture, menu entry
  Refusal scroll(Window& w, Control& c, int value);  // a scroll bar, to `value` (clamped to its range)
  Refusal closebox(Window& w);                       // the title-bar close button
  Refusal fire(Window& w, Control& t);               // a timer's event
  Refusal refusal(const Window& w, const Control& c) const;  // of click and scroll
  Refusal closerefusal(const Window& w) const;
  Refusal timerrefusal(const Control& t) const;
  // While a message box waits for its answer the player's actions are held: each is refused
  // as for a disabled window. That holds between two boxes of one procedure as well, since
  // an answer takes the procedure on to its next box before anything else runs.
  bool boxup() const { return boxes_ > 0; }

  // The keyboard and the menu bar (core/keys.cpp). A front end reports every key and every
  // menu-bar event of a window and draws the focus and the open drop-down that the window's
  // data then holds; the rules are all here. Refused as a click is, for the window alone.
  // A key held down repeats only where repeating moves something (Tab, the arrows, a page up
  // or down); a held Enter, Space, Escape, F10, Home or End acts once.
  Refusal key(Window& w, Key k, bool repeat = false);
  Refusal menu(Window& w, Control* title, MenuReport r);  // title null for Dismiss
  Refusal keyrefusal(const Window& w) const;
  // The controls that Tab visits, in order: those that can take the focus, one option button
  // for each group of them (the chosen one, else the group's first that can take it).
  std::vector<Control*> tabstops(Window& w) const;
  // Whether a control can have the focus now: a button, option button, list box or scroll bar
  // that could be clicked and lies within the window's visible area.
  bool canfocus(const Window& w, const Control& c) const;
  // Gives c the focus if it can take it (a click on it does so); null takes it away.
  void setfocus(Window& w, Control* c);
  // Scrolls a list box to show `top` first, kept in range.
  void scrolllist(Window& w, Control& c, int top);
  // The player moved a window or minimised, maximised or restored it. The game places its
  // dialogs by the main window, and titles the minimised main window with the rate.
  void moved(Window& w, int left, int top);
  void statechanged(Window& w, WinState state);

  // A save file that a front end brings from elsewhere (the page's upload from disk), read by the
  // game's own load command (続きからはじめる) in place of the stored save, so that a damaged or
  // foreign file is refused with the game's own message. persist/commands.cpp.
  enum class Import { NotNow, Refused, Loaded };
  bool canload() const;  // the load command can be given now
  // NotNow when it cannot; else the command's click with `bytes`: Loaded when it took them.
  Import importsave(std::string bytes);

  // The pending forward contracts, oldest first. yoyaku1ran's List1 shows their lines and
  // `contractcount` follows the list: every change here sets both.
  const std::vector<Contract>& contracts() const { return contracts_; }
  void addcontract(Contract c);
  void dropcontract();  // the oldest
  void setcontracts(std::vector<Contract> list);
  // The rates the rate boxes show: those of the last tick, or of the start of the game.
  // A settlement counts by them, not by the rates the news may have moved since.
  double shownts = 0, showntb = 0;

  // The shared module, by the file each procedure lives in.
  void initgame();      // core/form1.cpp
  void backtomarket(bool news);  // the closing of a dialog that stopped the market (and the news)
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
  // flashrates, the rate boxes: they show the new rates. At a second a tick and slower they blink
  // once first, shown (blinkon) and blanked (blinkoff), each for kBlinkMs that the tick awaits in
  // its own frame, so that the blink starts no coroutine of its own; flashrates(shown) then
  // shows the blink's texts again, or the rates as they are now if a news event moved them.
  struct RateTexts {
    double ts, tb;
    std::string tts, ttb;
  };
  static constexpr int kBlinkMs = 150;  // long enough to see, short beside a tick
  bool blinking() const { return s.tickinterval >= 1000; }
  RateTexts blinkon();
  void blinkoff();
  void flashrates();
  void flashrates(RateTexts shown);
  void showtitle();
  void showrates(std::string tts, std::string ttb);  // the rate boxes and the rates they show
  Task fwdsettle();     // desk/forward.cpp
  Task yearend();       // yearend/yearend.cpp
  void showrank();
  Task endingchecks();  // yearend/endings.cpp
  void showfired(const std::string& reason);
  Task tenyearend();
  void gameover(GameEnd how, int year);  // records how the game ended, unless it already has

 private:
  friend class WaitAwaiter;
  friend class Wait;
  void run(const Handler& h);  // an action's handler: kept while it waits, its exception thrown here
  void resumewaits();          // resumes the done waits at the top of the stack
  void unstack(Wait& w);
  std::vector<Wait*> waits_;   // pending, oldest first
  int boxes_ = 0;              // boxes among them
  std::vector<Task> roots_;    // the actions' procedures that still wait
  bool resuming_ = false;
  std::vector<Window*> windows_;
  std::vector<Contract> contracts_;
  // An import: the file the load command reads instead of the storage, and whether it took it.
  friend class Form1;
  std::optional<std::string> imported_;
  bool loaded_ = false;
  void listcontracts();
  // The waiting parts of the tick's procedures, started only when they have something to wait for.
  Task announcesettled(std::string text);
  Task endings();
  // Runs a click that may happen: the option's choice, the handler, the sync.
  void press(Window& w, Control& c);
  // Puts the keyboard where it belongs after anything changed: a window that can take the
  // keyboard keeps its focus where that control still can have it, else the first tab stop;
  // a drop-down whose title went out of reach closes. Then the front end follows the data.
  void settle();
  void synced() {
    settle();
    port.sync();
  }
  void closemenu(Window& w) { w.openmenu = w.menuitem = nullptr; }
};

}  // namespace zen
