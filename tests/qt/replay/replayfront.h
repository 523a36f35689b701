// The replay mode: the game on its real widgets, played from a driver's script or by the
// autoplay's players, on the driver's virtual clock with its random values, answers and
// transcript. Every click, scroll, close and answer is a mouse click (or the window's close
// event) on the widget that shows the control, and whatever the widgets then pass on is what the
// game gets; a widget that disagrees with the game's data is a fault of the front end.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "sim/driver.h"
#include "tests/qt/replay/replayport.h"

namespace zenqt {

class WindowView;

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
  zen::Refusal key(zen::Window& w, zen::Key k) override;
  zen::Refusal menu(zen::Window& w, zen::Control* title, zen::MenuReport r) override;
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
  bool press(zen::Window& w, zen::Key k);  // a real key press where the window has the keyboard
  bool took(std::size_t mark, const zen::Window& w, const zen::Control* c, const std::string& name, zen::Refusal& answer);
  void checkrefusal(zen::Window& w, zen::Control& c, zen::Refusal r);

  zen::Game& game_;
  ReplayPort port_;
  std::vector<std::string> faults_;
};

// Shared by the clicking and the checker: the control's name as a script writes it, and whether
// a window's widgets are covered as a disabled window's are.
std::string nameof(const zen::Window& w, const zen::Control* c);
bool blocked(const WindowView* v);

}  // namespace zenqt
