// The window lifecycle, timers, message boxes and event dispatch shared by every window.
#include "core/game.h"

#include <utility>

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

Game::~Game() {
  // Nothing resumes from here on: the procedures still waiting are destroyed where they wait,
  // the newest first, and their waits tell the platform they are gone.
  ended = true;
  while (!roots_.empty()) {
    Task t = std::move(roots_.back());
    roots_.pop_back();
    t.destroy();
  }
}

// How long the title screen stays: long enough to read it, short enough not to annoy.
constexpr int kTitleMs = 1500;

Task Game::start() {
  show(openning);
  co_await pause(kTitleMs);
  unload(openning);
  show(Form1);
}

void Game::keep(Task t) {
  if (t.done())
    t.rethrow();
  else
    roots_.push_back(std::move(t));
}

void Game::run(const Handler& h) { keep(h()); }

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

void Wait::unlink() {
  if (stacked_) game_->unstack(*this);
  if (!done_) game_->port.dropped(*this);
}

void Wait::resume() { game_->resumewaits(); }

void Game::unstack(Wait& w) {
  for (auto it = waits_.end(); it != waits_.begin();)
    if (*--it == &w) {
      waits_.erase(it);
      break;
    }
  w.stacked_ = false;
  if (w.kind == Wait::Kind::Box) --boxes_;
}

BoxAwaiter::BoxAwaiter(Game& g, Title title, std::string_view text, Buttons b) : WaitAwaiter(g, Wait::Kind::Box) {
  wait.title = title;
  wait.text = text;
  wait.buttons = b;
}

bool WaitAwaiter::await_ready() {
  Game& g = *wait.game_;
  if (g.ended) {
    wait.done_ = true;
    wait.answer_ = wait.buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
    return true;
  }
  // The box takes the keyboard: no drop-down stays open under it.
  if (wait.kind == Wait::Kind::Box)
    for (Window* w : g.windows_) g.closemenu(*w);
  g.waits_.push_back(&wait);
  wait.stacked_ = true;
  if (wait.kind == Wait::Kind::Box) ++g.boxes_;
  g.synced();
  if (wait.kind == Wait::Kind::Box)
    g.port.msgbox(wait);
  else
    g.port.pause(wait);
  // Over at once, and nothing newer waits above it: the procedure goes straight on. After the
  // program has ended it never goes on.
  if (wait.done_ && g.waits_.back() == &wait && !g.ended) {
    g.unstack(wait);
    return true;
  }
  return false;
}

void WaitAwaiter::await_suspend(co::coroutine_handle<> h) noexcept { wait.waiter_ = h; }

// The newest wait goes first: a done wait resumes only once every wait above it has resumed.
void Game::resumewaits() {
  if (resuming_) return;  // a wait completed by what a resumed procedure did: the loop below sees it
  resuming_ = true;
  bool resumed = false;
  while (!ended && !waits_.empty() && waits_.back()->done_ && waits_.back()->waiter_) {
    Wait* w = waits_.back();
    unstack(*w);
    resumed = true;
    std::exchange(w->waiter_, nullptr).resume();
  }
  resuming_ = false;
  if (resumed) synced();
  // The actions' procedures that have finished go; the first exception among them comes out here.
  Task failed;
  for (auto it = roots_.begin(); it != roots_.end();) {
    if (!it->done()) {
      ++it;
      continue;
    }
    if (failed.done() && it->failed()) failed = std::move(*it);
    it = roots_.erase(it);
  }
  failed.rethrow();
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
  if (c.click) run(c.click);
  synced();
}

Refusal Game::scroll(Window& w, Control& c, int value) {
  if (Refusal r = refusal(w, c); r != Refusal::None) return r;
  closemenu(w);
  setfocus(w, &c);
  if (c.kind == Kind::ListBox) {
    // A list box's scroll bar (a wheel, a drag, a swipe): the first line shown.
    scrolllist(w, c, value);
    synced();
    return Refusal::None;
  }
  if (value < c.min) value = c.min;
  if (value > c.max) value = c.max;
  if (value != c.value) {
    c.value = value;
    if (c.change) run(c.change);
  }
  synced();
  return Refusal::None;
}

Refusal Game::fire(Window&, Control& t) {
  if (Refusal r = timerrefusal(t); r != Refusal::None) return r;
  // A tick never starts while the previous one is still running (it may be waiting in a
  // message box or in the blink pause, while other events go on): the event is dropped, as
  // the timer's own would be.
  if (&t == Form1.Timer1 && inTick) return Refusal::None;
  if (t.click) run(t.click);
  synced();
  return Refusal::None;
}

Refusal Game::closebox(Window& w) {
  if (Refusal r = closerefusal(w); r != Refusal::None) return r;
  closemenu(w);
  if (w.onclose) run(w.onclose);
  synced();
  return Refusal::None;
}

void Game::moved(Window& w, int left, int top) {
  w.left = left;
  w.top = top;
}

void Game::statechanged(Window& w, WinState state) { w.windowstate = state; }

}  // namespace zen
