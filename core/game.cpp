// The window lifecycle, timers, message boxes and event dispatch shared by every window.
#include "core/game.h"

namespace zen {

std::string_view refusaltext(Refusal r) {
  switch (r) {
    case Refusal::None: return "";
    case Refusal::WindowNotShown: return "window not shown";
    case Refusal::WindowDisabled: return "window disabled";
    case Refusal::Hidden: return "hidden";
    case Refusal::Disabled: return "disabled";
    case Refusal::NotRunning: return "not running";
  }
  return "";
}

Game::Game(Platform& p) : port(p) {
  windows_ = {&Form1,   &openning, &levelset,   &sokudo, &asobi, &verinfo, &yoyaku,  &yoyaku1ran,
              &sakireslt, &jouhoya, &nenhyo, &hyoujigraph, &kubi,   &end6000, &end10nen, &ending};
}

void Game::start() {
  // The title screen's Form_Load shows it, waits, unloads itself and shows Form1.
  show(openning);
}

Window* Game::window(std::string_view name) {
  for (Window* w : windows_)
    if (w->name == name) return w;
  return nullptr;
}

void Game::load(Window& w) {
  if (w.loaded) return;
  w.reset();
  w.build();
  w.loaded = true;
  w.Form_Load();
}

void Game::show(Window& w) {
  load(w);
  if (ended || !w.loaded) return;  // Form_Load may have unloaded it again (the title screen does)
  if (!w.visible) {
    w.visible = true;
    settle();
    port.shown(w);
  }
}

void Game::hide(Window& w) {
  if (!w.visible) return;
  w.visible = false;
  closemenu(w);
  port.hidden(w);
}

void Game::unload(Window& w) {
  if (!w.loaded) return;
  hide(w);
  for (Control& c : w.controls)
    if (c.kind == Kind::Timer && c.enabled) timeron(c, false);
  w.loaded = false;
  port.unloaded(w);
}

void Game::activate(Window& w) {
  if (!w.visible) return;
  settle();
  port.activated(w);
}

void Game::centre(Window& w) {
  w.left = port.screenwidth() / 2 - w.width / 2;
  w.top = port.screenheight() / 2 - w.height / 2;
}

void Game::placeby(Window& w, int dx, int dy) {
  w.left = Form1.left + dx;
  w.top = Form1.top + dy;
}

void Game::timeron(Control& t, bool on) {
  if (t.enabled == on) return;
  t.enabled = on;
  ++t.generation;
  for (Window* w : windows_)
    if (w->find(t.name, t.index) == &t) port.timerchanged(*w, t);
}

void Game::setinterval(Control& t, int ms) {
  t.interval = ms;
  ++t.generation;
  for (Window* w : windows_)
    if (w->find(t.name, t.index) == &t) port.timerchanged(*w, t);
}

Answer Game::msgbox(Title title, std::string_view text, Buttons b) {
  Answer first = b == Buttons::YesNo ? Answer::Yes : Answer::Ok;
  if (ended) return first;
  // The box takes the keyboard: no drop-down stays open under it.
  for (Window* w : windows_) closemenu(*w);
  synced();
  ++boxes_;
  struct Answered {
    int& n;
    ~Answered() { --n; }
  } answered{boxes_};
  return port.msgbox(title, text, b);
}

void Game::pause(int ms) {
  if (ended) return;
  synced();
  port.pause(ms);
}

void Game::reseed() { rng.reseed(port.clockMs()); }

void Game::endprogram() {
  if (ended) return;
  ended = true;
  for (Window* w : windows_)
    for (Control& c : w->controls)
      if (c.kind == Kind::Timer && c.enabled) timeron(c, false);
  port.quit();
}

Refusal Game::refusal(const Window& w, const Control& c) const {
  if (ended || !w.loaded || !w.visible) return Refusal::WindowNotShown;
  if (!w.enabled || boxup()) return Refusal::WindowDisabled;
  // A control inside a frame or panel is out of reach when its container is; a menu item
  // when its title is.
  const Control* up = &c;
  bool hidden = false, disabled = false;
  for (int depth = 0; up && depth < 8; ++depth) {
    hidden = hidden || !up->visible;
    disabled = disabled || !up->enabled;
    const std::string& parent = up->kind == Kind::Menu ? up->menu : up->container;
    up = parent.empty() ? nullptr : w.find(parent);
  }
  if (hidden) return Refusal::Hidden;
  if (disabled) return Refusal::Disabled;
  return Refusal::None;
}

Refusal Game::closerefusal(const Window& w) const {
  if (ended || !w.loaded || !w.visible) return Refusal::WindowNotShown;
  if (!w.enabled || boxup()) return Refusal::WindowDisabled;
  if (!w.hasclosebox()) return Refusal::Disabled;
  return Refusal::None;
}

Refusal Game::timerrefusal(const Control& t) const {
  return !ended && t.running() ? Refusal::None : Refusal::NotRunning;
}

Refusal Game::click(Window& w, Control& c) {
  if (Refusal r = refusal(w, c); r != Refusal::None) return r;
  // A menu title is pressed on the bar; everything else closes an open drop-down first, as a
  // choice from it or as a click elsewhere.
  if (w.hasdropdown(c)) return menu(w, &c, MenuReport::Press);
  closemenu(w);
  setfocus(w, &c);
  press(w, c);
  return Refusal::None;
}

void Game::press(Window& w, Control& c) {
  if (c.kind == Kind::Option) {
    for (Control& o : w.controls)
      if (o.kind == Kind::Option && o.container == c.container) o.value = 0;
    c.value = 1;
  }
  if (c.click) c.click();
  synced();
}

Refusal Game::scroll(Window& w, Control& c, int value) {
  if (Refusal r = refusal(w, c); r != Refusal::None) return r;
  closemenu(w);
  setfocus(w, &c);
  if (value < c.min) value = c.min;
  if (value > c.max) value = c.max;
  if (value != c.value) {
    c.value = value;
    if (c.change) c.change();
  }
  synced();
  return Refusal::None;
}

Refusal Game::fire(Window&, Control& t) {
  if (Refusal r = timerrefusal(t); r != Refusal::None) return r;
  // A tick never starts while the previous one is still running (it may be waiting in a
  // message box or in the blink pause, during which the event loop runs): the event is
  // dropped, as the timer's own would be.
  if (&t == Form1.Timer1 && inTick) return Refusal::None;
  if (t.click) t.click();
  synced();
  return Refusal::None;
}

Refusal Game::closebox(Window& w) {
  if (Refusal r = closerefusal(w); r != Refusal::None) return r;
  closemenu(w);
  if (w.onclose) w.onclose();
  synced();
  return Refusal::None;
}

void Game::moved(Window& w, int left, int top) {
  w.left = left;
  w.top = top;
}

void Game::statechanged(Window& w, WinState state) { w.windowstate = state; }

}  // namespace zen
