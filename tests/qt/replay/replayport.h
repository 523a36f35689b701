// The Qt port of a replay: the game on its real widgets, on a clock kept elsewhere, with what
// the widgets pass on to the game recorded.
#pragma once
#include <exception>
#include <vector>

#include "qt/qtplatform.h"

namespace zenqt {

// The Qt port on a clock kept elsewhere: no QTimer runs, no pause waits, and what the widgets
// pass on is recorded, so the replay can tell whether a click on a widget reached the game.
class ReplayPort : public QtPlatform {
 public:
  ReplayPort() { realtimers_ = false; }

  void click(zen::Window& w, zen::Control& c) override;
  void scroll(zen::Window& w, zen::Control& c, int value) override;
  void closebox(zen::Window& w) override;
  void key(zen::Window& w, zen::Key k, bool repeat = false) override;
  void menu(zen::Window& w, zen::Control* title, zen::MenuReport r) override;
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
    const zen::Control* control;  // null for a close, a window state, a key or a drop-down closed
    zen::Refusal answer;
    // A drop-down that closed by itself (a click beside it) on the way to the action: it is
    // passed on, but it is not the action.
    bool dismiss = false;
  };
  std::vector<Passed> passed;
  // A fault of the script (an answer that the box does not offer) raised while the game ran
  // inside a widget's signal: it is carried out of Qt's event delivery and raised again there.
  void rethrow();

 private:
  template <class F>
  void pass(const zen::Window& w, const zen::Control* c, F&& f, bool dismiss = false);
  std::exception_ptr pending_;
};

}  // namespace zenqt
