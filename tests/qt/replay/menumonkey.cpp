#include "tests/qt/replay/menumonkey.h"

#include <string>

#include "core/game.h"
#include "sim/driver.h"

namespace zenqt {

using zen::Control;
using zen::Kind;
using zen::Refusal;
using zen::Window;

void MenuMonkey::act(zen::sim::Driver& d) {
  zen::Game& g = d.game;
  // A window it opened is closed again first: from its title bar, or with its first button
  // where it has no close button.
  for (Window* w : {static_cast<Window*>(&g.sokudo), static_cast<Window*>(&g.asobi), static_cast<Window*>(&g.verinfo),
                    static_cast<Window*>(&g.hyoujigraph), static_cast<Window*>(&g.sakireslt), static_cast<Window*>(&g.nenhyo)}) {
    if (g.closerefusal(*w) == Refusal::None) {
      d.close(w->name);
      return;
    }
    if (g.closerefusal(*w) != Refusal::Disabled) continue;
    for (Control& c : w->controls)
      if (c.kind == Kind::Button && g.refusal(*w, c) == Refusal::None) {
        d.click(w->name + "." + c.key());
        return;
      }
  }
  if (rng_.Rnd() < 0.9) {
    inner_.act(d);
    return;
  }
  static const char* const titles[] = {"game", "opt", "heurpu"};
  static const char* const entries[] = {"speed", "nenmatu", "sakisaki", "sougraph", "asobikata", "ver"};
  const double x = rng_.Rnd();
  if (x < 0.5) {
    // A glance at a menu: its title clicked twice, which pauses and resumes the market.
    const std::string t = std::string("Form1.") + titles[static_cast<int>(rng_.Rnd() * 3)];
    d.click(t);
    d.click(t);
  } else {
    const std::string e = std::string("Form1.") + entries[static_cast<int>(rng_.Rnd() * 6)];
    Control* c = g.Form1.find(e.substr(6));
    if (c && g.refusal(g.Form1, *c) == Refusal::None) {
      d.click("Form1." + c->menu);
      d.click(e);
    }
  }
}

}  // namespace zenqt
