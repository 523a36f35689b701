// The headless driver's platform, script commands and transcript.
#include "sim/driver.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <limits>
#include <ostream>

#include "core/numbers.h"
#include "sim/query.h"

namespace zen::sim {

namespace {

// Plays a script of player actions against the game and writes what happens as a transcript. run()
// reads the lines, words() splits them and command() sends each to an action such as click() or
// fire(), which goes through the front end when one is set and straight to the game otherwise. The
// game calls back into SimPlatform, which picks each box's answer and, in the suspended mode,
// holds the waits in `pending`; the actions call settle() once the game has returned, so the
// stopped procedures run on. A refusal by the game becomes a transcript line, while a script fault
// is thrown as ScriptError and ends the run with status 1.
bool offers(Buttons b, Answer a) {
  switch (b) {
    case Buttons::Ok: return a == Answer::Ok;
    case Buttons::OkCancel: return a == Answer::Ok || a == Answer::Cancel;
    case Buttons::YesNo: return a == Answer::Yes || a == Answer::No;
  }
  return false;
}

// The longest `wait`, as `tick` and `fire` are capped: about 28 hours of game clock, a dozen
// ten-year games at the slowest speed. A timer that fires for ever (the dismissal's animation
// clock) must not keep a wait going for ever.
constexpr long long kMaxWait = 100000000;

}  // namespace

// A queued answer goes before the chooser, which is asked only when the queue is empty; with
// neither, a YesNo box gets Yes and the others Ok. Only a queued answer is checked against the
// box's buttons, and a wrong one throws before the box reaches the front end or the transcript.
void SimPlatform::msgbox(Wait& w) {
  const Title title = w.title;
  const std::string_view text = w.text;
  const Buttons b = w.buttons;
  Answer a = b == Buttons::YesNo ? Answer::Yes : Answer::Ok;
  if (answers.empty() && chooser) {
    a = chooser(title.text, text, b);
  } else if (!answers.empty()) {
    a = answers.front();
    answers.pop_front();
    if (!offers(b, a))
      throw ScriptError("answer " + std::string(answername(a)) + " is not a button of the box \"" +
                        std::string(text) + "\"");
  }
  if (front) front->msgbox(title, text, b, a);
  if (out) *out << msgboxline(title.text, text, b, a);
  if (onmsgbox) onmsgbox(title.text, text, a);
  // Completing comes last: it lets the procedure run on, perhaps to its next box, whose transcript
  // line must follow this one.
  if (suspend)
    pending.emplace_back(&w, a);
  else
    w.complete(a);
}

// A held pause carries Ok only to fill the pair, so that settle() can treat boxes and pauses
// alike.
void SimPlatform::pause(Wait& w) {
  if (suspend)
    pending.emplace_back(&w, Answer::Ok);
  else
    w.complete();
}

// `pending` holds bare pointers, so a wait that goes away must leave the list here, or settle()
// would complete it later through a stale pointer.
void SimPlatform::dropped(Wait& w) {
  std::erase_if(pending, [&w](const std::pair<Wait*, Answer>& p) { return p.first == &w; });
}

void SimPlatform::settle() {
  while (!pending.empty()) {
    // The entry is copied and popped before it is completed, because the resumed procedure may add
    // to `pending`. With A and B held, B goes first; if it opens C, C is next and A last.
    auto [w, a] = pending.back();
    pending.pop_back();
    w->complete(a);
  }
}

void SimPlatform::quit() {
  quitted = true;
  if (out) *out << "end\n";
  if (front) front->platform().quit();
}

void SimPlatform::shown(Window& w) {
  if (out) *out << "show " << w.name << "\n";
  if (front) front->platform().shown(w);
}

void SimPlatform::hidden(Window& w) {
  if (out) *out << "hide " << w.name << "\n";
  if (front) front->platform().hidden(w);
}

void SimPlatform::activated(Window& w) {
  if (front) front->platform().activated(w);
}

void SimPlatform::unloaded(Window& w) {
  if (front) front->platform().unloaded(w);
}

void SimPlatform::timerchanged(Window& w, Control& t) {
  // The schedule is kept up even when a front end shows the game, since wait() fires timers from
  // it by the virtual clock.
  timers.changed(w, t, now);
  if (front) front->platform().timerchanged(w, t);
}

void SimPlatform::sync() {
  if (front) front->platform().sync();
}

void SimPlatform::log(std::string_view line) {
  if (logto) *logto << "zenitron-sim: " << line << "\n";
}

// The members are built in the order the header declares them, and `game` takes `port`, so `port`
// must stay declared before it. `storage` comes before both and so outlives them, which keeps the
// bare pointer in `port.store` valid.
Driver::Driver(std::ostream* out, std::uint64_t clockstart, std::unique_ptr<Storage> s)
    : storage(s ? std::move(s) : std::make_unique<MemoryStorage>()), port(out), game(port), out_(out) {
  port.store = storage.get();
  port.now = clockstart;
}

void Driver::start() {
  game.keep(game.start());
  port.settle();
}

void Driver::wait(std::uint64_t ms) {
  // Each due timer is fired, its held waits are settled, and only then is afterfire told, so a
  // listener sees the finished event. Unlike fire(), a refusal here is neither printed nor a
  // reason to stop.
  port.timers.advance(game, port.now, port.now + ms, [this](Window& w, Control& t) {
    if (port.front)
      port.front->fire(w, t);
    else
      game.fire(w, t);
    port.settle();
    if (port.afterfire) port.afterfire(w.name + "." + t.name);
  });
}

std::vector<std::string> Driver::words(const std::string& line) {
  std::vector<std::string> out;
  std::string fault;
  if (!splitwords(line, out, fault)) throw ScriptError(fault);
  return out;
}

std::pair<Window*, Control*> Driver::target(const std::string& text) {
  std::string fault;
  auto found = findtarget(game, text, fault);
  if (!found.second) throw ScriptError(fault);
  return found;
}

// Returns true for a refusal even when there is no transcript to print it to; the actions return
// the opposite.
bool Driver::refused(const std::string& text, Refusal r) {
  if (r != Refusal::None && out_) *out_ << "refused " << text << ": " << refusaltext(r) << "\n";
  return r != Refusal::None;
}

bool Driver::click(const std::string& text) {
  // Reported before the target is looked up, so a listener also hears of a click that then throws.
  if (port.onaction) port.onaction("click " + text);
  auto [w, c] = target(text);
  if (c->kind == Kind::HScroll || c->kind == Kind::Timer) throw ScriptError("cannot click " + text);
  const Refusal r = port.front ? port.front->click(*w, *c) : game.click(*w, *c);
  // Settled before the refusal is printed, so whatever the held procedures write comes ahead of
  // the "refused" line.
  port.settle();
  return !refused(text, r);
}

bool Driver::scroll(const std::string& text, int value) {
  if (port.onaction) port.onaction("scroll " + text + " " + std::to_string(value));
  auto [w, c] = target(text);
  if (c->kind != Kind::HScroll) throw ScriptError("not a scroll bar: " + text);
  const Refusal r = port.front ? port.front->scroll(*w, *c, value) : game.scroll(*w, *c, value);
  port.settle();
  return !refused(text, r);
}

// Raises the event directly and leaves the virtual clock where it is. The first refusal stops the
// repeats and gives false; the end of the game stops them too but gives true, as does a count of
// zero.
bool Driver::fire(const std::string& text, int times) {
  auto [w, c] = target(text);
  if (c->kind != Kind::Timer) throw ScriptError("not a timer: " + text);
  for (int i = 0; i < times && !game.ended; ++i) {
    const Refusal r = port.front ? port.front->fire(*w, *c) : game.fire(*w, *c);
    port.settle();
    if (refused(text, r)) return false;
    if (port.afterfire) port.afterfire(w->name + "." + c->name);
  }
  return true;
}

bool Driver::close(const std::string& win) {
  Window* w = game.window(win);
  if (!w) throw ScriptError("unknown window: " + win);
  const Refusal r = port.front ? port.front->closebox(*w) : game.closebox(*w);
  port.settle();
  return !refused(win, r);
}

bool Driver::key(const std::string& win, const std::string& keyname) {
  if (port.onaction) port.onaction("key " + win + " " + keyname);
  Window* w = game.window(win);
  if (!w) throw ScriptError("unknown window: " + win);
  static const std::map<std::string_view, Key> keys = {
      {"Tab", Key::Tab},     {"Backtab", Key::Backtab}, {"Left", Key::Left},   {"Right", Key::Right},
      {"Up", Key::Up},       {"Down", Key::Down},       {"Enter", Key::Enter}, {"Space", Key::Space},
      {"Escape", Key::Escape}, {"F10", Key::F10},
      {"PageUp", Key::PageUp}, {"PageDown", Key::PageDown}, {"Home", Key::Home}, {"End", Key::End},
  };
  auto k = keys.find(keyname);
  if (k == keys.end()) throw ScriptError("unknown key: " + keyname);
  const Refusal r = port.front ? port.front->key(*w, k->second) : game.key(*w, k->second);
  port.settle();
  return !refused(win, r);
}

bool Driver::menu(const std::string& text, const std::string& report) {
  if (port.onaction) port.onaction("menu " + text + " " + report);
  // A dismissal names a window and no title, so it is handled before target(), which demands a
  // control.
  if (report == "dismiss") {
    Window* w = game.window(text);
    if (!w) throw ScriptError("unknown window: " + text);
    const Refusal r = port.front ? port.front->menu(*w, nullptr, MenuReport::Dismiss)
                                 : game.menu(*w, nullptr, MenuReport::Dismiss);
    port.settle();
    return !refused(text, r);
  }
  MenuReport r;
  if (report == "press") r = MenuReport::Press;
  else if (report == "slide") r = MenuReport::Slide;
  else if (report == "keyboard") r = MenuReport::Keyboard;
  else throw ScriptError("unknown menu report: " + report);
  auto [w, c] = target(text);
  if (c->kind != Kind::Menu || !c->menu.empty()) throw ScriptError("not a menu title: " + text);
  const Refusal refusal = port.front ? port.front->menu(*w, c, r) : game.menu(*w, c, r);
  port.settle();
  return !refused(text, refusal);
}

void Driver::command(const std::vector<std::string>& w) {
  if (w.empty()) return;
  const std::string& cmd = w[0];
  // `n` counts the command word too: need(3) asks for two arguments, and the message says 2.
  auto need = [&](std::size_t n) {
    if (w.size() != n) throw ScriptError(cmd + " takes " + std::to_string(n - 1) + " argument(s)");
  };
  auto count = [&](std::size_t at) -> int {
    std::string fault;
    const int n = parsecount(w, at, fault);
    if (n < 0) throw ScriptError(fault);
    return n;
  };
  if (gamecommand(cmd)) {
    std::string printed;
    const std::string fault = rungamecommand(game, w, printed);
    // What the command printed is written before its fault is thrown, so the transcript keeps it.
    if (out_) *out_ << printed;
    if (!fault.empty()) throw ScriptError(fault);
  } else if (cmd == "click") {
    need(2);
    click(w[1]);
  } else if (cmd == "scroll") {
    need(3);
    long long v;
    if (!parseint(w[2], v)) throw ScriptError("bad value: " + w[2]);
    // Clamped while still a long long, so that the cast cannot change the value: 3000000000
    // scrolls to 2147483647 where int has 32 bits.
    v = std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    scroll(w[1], static_cast<int>(v));
  } else if (cmd == "answer") {
    for (std::size_t i = 1; i < w.size(); ++i) {
      if (w[i] == "ok") port.answers.push_back(Answer::Ok);
      else if (w[i] == "cancel") port.answers.push_back(Answer::Cancel);
      else if (w[i] == "yes") port.answers.push_back(Answer::Yes);
      else if (w[i] == "no") port.answers.push_back(Answer::No);
      else throw ScriptError("unknown answer: " + w[i]);
    }
  } else if (cmd == "wait") {
    need(2);
    long long ms;
    // A negative time must be turned away before the cast to unsigned, where -1 would become the
    // largest 64-bit value. kMaxWait itself is still accepted.
    if (!parseint(w[1], ms) || ms < 0 || ms > kMaxWait) throw ScriptError("bad time: " + w[1]);
    wait(static_cast<std::uint64_t>(ms));
  } else if (cmd == "fire") {
    if (w.size() < 2) throw ScriptError("fire takes a timer");
    fire(w[1], count(2));
  } else if (cmd == "tick") {
    fire("Form1.Timer1", count(1));
  } else if (cmd == "news") {
    need(1);
    fire("Form1.Timer2");
  } else if (cmd == "close") {
    // The title-bar close button (an extension of the script language).
    need(2);
    close(w[1]);
  } else if (cmd == "key") {
    need(3);
    key(w[1], w[2]);
  } else if (cmd == "menu") {
    need(3);
    menu(w[1], w[2]);
  } else if (cmd == "windowstate") {
    need(3);
    Window* win = game.window(w[1]);
    if (!win) throw ScriptError("unknown window: " + w[1]);
    WinState st;
    if (w[2] == "normal") st = WinState::Normal;
    else if (w[2] == "minimized") st = WinState::Minimized;
    else if (w[2] == "maximized") st = WinState::Maximized;
    else throw ScriptError("unknown window state: " + w[2]);
    if (port.front)
      port.front->statechanged(*win, st);
    else
      game.statechanged(*win, st);
  } else {
    throw ScriptError("unknown command: " + cmd);
  }
}

int Driver::run(std::istream& in, std::ostream& err) {
  std::string line;
  std::uint64_t lineno = 0;
  try {
    start();
  } catch (const ScriptError& e) {
    err << "error 0: " << e.text << "\n";
    return 1;
  }
  // The game's end is tested before the next line is read: lines left after it are neither run nor
  // checked, and the status is still 0.
  while (!game.ended && std::getline(in, line)) {
    ++lineno;
    // A byte-order mark that an editor put before the first line is no part of the script.
    if (lineno == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    std::size_t first = line.find_first_not_of(" \t\r");
    // Blank and comment lines are skipped but already counted, so error numbers match the script's
    // lines. Counting "\r" as space makes an empty line with a CRLF ending blank too.
    if (first == std::string::npos || line[first] == '#') continue;
    try {
      command(words(line));
    } catch (const ScriptError& e) {
      out_->flush();
      err << "error " << lineno << ": " << e.text << "\n";
      return 1;
    } catch (const std::exception& e) {  // the machine's limits (memory), not the script's
      out_->flush();
      err << "error " << lineno << ": " << e.what() << "\n";
      return 1;
    }
  }
  return 0;
}

}  // namespace zen::sim
