// The replay's port: what the widgets pass on reaches the game and is recorded.
#include "tests/qt/replay/replayport.h"

#include "core/game.h"

namespace zenqt {

using zen::Control;
using zen::Refusal;
using zen::Window;

template <class F>
void ReplayPort::pass(const Window& w, const Control* c, F&& f, bool dismiss) {
  if (!game() || quitting()) return;
  Refusal r = Refusal::None;
  try {
    r = f();
  } catch (...) {
    // Not through Qt's event delivery: it is raised again once the widget's event is over.
    if (!pending_) pending_ = std::current_exception();
  }
  passed.push_back({&w, c, r, dismiss});
}

void ReplayPort::click(Window& w, Control& c) {
  pass(w, &c, [&] { return game()->click(w, c); });
}

void ReplayPort::scroll(Window& w, Control& c, int value) {
  pass(w, &c, [&] { return game()->scroll(w, c, value); });
}

void ReplayPort::closebox(Window& w) {
  pass(w, nullptr, [&] { return game()->closebox(w); });
}

void ReplayPort::key(Window& w, zen::Key k, bool repeat) {
  pass(w, nullptr, [&] { return game()->key(w, k, repeat); });
}

void ReplayPort::menu(Window& w, Control* title, zen::MenuReport r) {
  pass(w, title, [&] { return game()->menu(w, title, r); }, r == zen::MenuReport::Dismiss);
}

void ReplayPort::statechanged(Window& w, zen::WinState state) {
  if (!settingstate) return;
  pass(w, nullptr, [&] {
    game()->statechanged(w, state);
    return Refusal::None;
  });
}

void ReplayPort::rethrow() {
  if (!pending_) return;
  std::exception_ptr e = pending_;
  pending_ = nullptr;
  std::rethrow_exception(e);
}

}  // namespace zenqt
