// The replay mode: the game on its real widgets, played from a driver's script or by the
// autoplay's players, on the driver's virtual clock with its random values, answers and
// transcript. Every click, scroll, close and answer is a mouse click (or the window's close
// event) on the widget that shows the control, and whatever the widgets then pass on is what the
// game gets; a widget that disagrees with the game's data is a fault of the front end.
#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "qt/qtplatform.h"
#include "sim/driver.h"

namespace zenqt {

// The Qt port on a clock kept elsewhere: no QTimer runs, no pause waits, and what the widgets
// pass on is recorded, so the replay can tell whether a click on a widget reached the game.
class ReplayPort : public QtPlatform {
 public:
  ReplayPort() { realtimers_ = false; }

  void click(zen::Window& w, zen::Control& c) override;
  void scroll(zen::Window& w, zen::Control& c, int value) override;
  void closebox(zen::Window& w) override;
  void statechanged(zen::Window& w, zen::WinState state) override;
  // A script has no command that moves a window: where a window manager places one is not a
  // move of the player's, and must not reach the game's geometry. Likewise a window's state
  // reaches the game only while the script sets it: a window manager may restore a minimised
  // window for a moment of its own.
  void moved(zen::Window&, int, int) override {}
  bool settingstate = false;

  // What the widgets have passed on, in order.
  struct Passed {
    const zen::Window* window;
    const zen::Control* control;  // null for a close or a window state
    zen::Refusal answer;
  };
  std::vector<Passed> passed;
  // A fault of the script (an answer that the box does not offer) raised while the game ran
  // inside a widget's signal: it is carried out of Qt's event delivery and raised again there.
  void rethrow();

 private:
  template <class F>
  void pass(const zen::Window& w, const zen::Control* c, F&& f);
  std::exception_ptr pending_;
};

// The driver's actions performed on the widgets of a ReplayPort.
class ReplayFront : public zen::sim::Front {
 public:
  explicit ReplayFront(zen::Game& game);
  ~ReplayFront() override;

  zen::Platform& platform() override { return port_; }
  void msgbox(zen::Title title, std::string_view text, zen::Buttons buttons, zen::Answer answer) override;
  zen::Refusal click(zen::Window& w, zen::Control& c) override;
  zen::Refusal scroll(zen::Window& w, zen::Control& c, int value) override;
  zen::Refusal closebox(zen::Window& w) override;
  zen::Refusal fire(zen::Window& w, zen::Control& t) override;
  void statechanged(zen::Window& w, zen::WinState state) override;

  ReplayPort& port() { return port_; }
  // Runs what the widgets have queued (layouts, paints, deferred deletions, zero timers), as
  // the event loop would between two of the player's actions.
  void settle();
  // Compares every shown window's widgets with its data; each difference is a fault.
  void verify();
  // The faults found so far; each is also reported through `onfault` (by default to stderr).
  const std::vector<std::string>& faults() const { return faults_; }
  std::function<void(const std::string&)> onfault;
  // Whether every action is followed by a comparison of the widgets with the data.
  bool verifying = true;

 private:
  void fault(const std::string& what);
  void closepopups();
  bool clickable(QWidget* target, QPoint at, const std::string& name);
  bool perform(zen::Window& w, zen::Control& c);
  bool took(std::size_t mark, const zen::Window& w, const zen::Control* c, const std::string& name, zen::Refusal& answer);
  void checkrefusal(zen::Window& w, zen::Control& c, zen::Refusal r);

  zen::Game& game_;
  ReplayPort port_;
  std::vector<std::string> faults_;
};

// A heartbeat for a watchdog: bumped at every action and timer event of the replay.
std::uint64_t replayheartbeat();

// `zenitron2 --replay SCRIPT`: the script through the widgets; prints the driver's transcript.
// Exit status: the driver's (0, 1 on a script error, 2 on a usage error), or 3 when the front
// end failed: a widget that disagrees with the game, a click that did not reach it, a Qt warning.
int replaymain(int argc, char** argv);

// `zenitron2 --autoplay N ...` and `zenitron2 --endings`: whole games played through the widgets
// by the autoplay's players, each compared with the same game played by the driver.
int gamesmain(int argc, char** argv);

}  // namespace zenqt
