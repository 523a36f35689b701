// The headless driver's platform, script commands and transcript.
#include "sim/driver.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <limits>
#include <ostream>

#include "core/numbers.h"

namespace zen::sim {

namespace {

std::string_view buttonsname(Buttons b) {
  switch (b) {
    case Buttons::Ok: return "ok";
    case Buttons::OkCancel: return "okcancel";
    case Buttons::YesNo: return "yesno";
  }
  return "ok";
}

std::string_view answername(Answer a) {
  switch (a) {
    case Answer::Ok: return "ok";
    case Answer::Cancel: return "cancel";
    case Answer::Yes: return "yes";
    case Answer::No: return "no";
  }
  return "ok";
}

bool offers(Buttons b, Answer a) {
  switch (b) {
    case Buttons::Ok: return a == Answer::Ok;
    case Buttons::OkCancel: return a == Answer::Ok || a == Answer::Cancel;
    case Buttons::YesNo: return a == Answer::Yes || a == Answer::No;
  }
  return false;
}

bool parseint(const std::string& s, long long& v) {
  if (s.empty()) return false;
  std::size_t i = s[0] == '-' ? 1 : 0;
  if (i == s.size()) return false;
  for (std::size_t k = i; k < s.size(); ++k)
    if (s[k] < '0' || s[k] > '9') return false;
  try {
    v = std::stoll(s);
  } catch (...) {
    return false;
  }
  return true;
}

std::string boolean(bool b) { return b ? "true" : "false"; }

// The values a script may give a field: what the field can hold in play, so that no `set`
// takes the game where its arithmetic breaks (a frame index of -1, a year that overflows when
// it is counted on, a level too large for its integer). Whole-number fields take the floor of
// the value, as they always have; any other field takes any finite number.
struct Limits {
  double lo, hi;
  bool whole = true;
};
constexpr int kMaxContracts = 1000000;  // far beyond any game, and far below int's end
const Limits* limits(std::string_view field) {
  static const std::map<std::string_view, Limits> table = {
      {"trend", {-1, 1}},          {"tipmode", {0, 2}},       {"level", {0, 4}},
      {"levelchoice", {0, 4}},     {"year", {0, 11}},         {"chartx", {0, 5640, false}},
      {"contractcount", {0, kMaxContracts}},                  {"curmonth", {0, 12}},
      {"newscount", {0, 10}},      {"tickinterval", {100, 2000}},
      {"fwdresultshow", {0, 2}},   {"yearendshow", {0, 1}},   {"totalgraph", {0, 1}},
      {"fwdside", {0, 1}},         {"kubiframe", {0, 4}},
  };
  auto it = table.find(field);
  return it == table.end() ? nullptr : &it->second;
}

// A control array's index: 0 up to int's largest, so that no index wraps onto another.
constexpr long long kMaxIndex = std::numeric_limits<int>::max();

// The longest `wait`, as `tick` and `fire` are capped: about 28 hours of game clock, a dozen
// ten-year games at the slowest speed. A timer that fires for ever (the dismissal's animation
// clock) must not keep a wait going for ever.
constexpr long long kMaxWait = 100000000;

}  // namespace

std::string quoted(std::string_view text) {
  std::string q;
  q.reserve(text.size() + 2);
  q += '"';
  q += text;
  q += '"';
  return q;
}

Answer SimPlatform::msgbox(Title title, std::string_view text, Buttons b) {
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
  if (out)
    *out << "msgbox " << quoted(title.text) << " " << quoted(text) << " " << buttonsname(b) << " -> "
         << answername(a) << "\n";
  if (onmsgbox) onmsgbox(title.text, text, a);
  return a;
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
  timers.changed(w, t, now);
  if (front) front->platform().timerchanged(w, t);
}

void SimPlatform::sync() {
  if (front) front->platform().sync();
}

void SimPlatform::log(std::string_view line) {
  if (logto) *logto << "zenitron-sim: " << line << "\n";
}

Driver::Driver(std::ostream* out, std::uint64_t clockstart, std::unique_ptr<Storage> s)
    : storage(s ? std::move(s) : std::make_unique<MemoryStorage>()), port(out), game(port), out_(out) {
  port.store = storage.get();
  port.now = clockstart;
}

void Driver::start() { game.start(); }

void Driver::wait(std::uint64_t ms) {
  port.timers.advance(game, port.now, port.now + ms, [this](Window& w, Control& t) {
    if (port.front)
      port.front->fire(w, t);
    else
      game.fire(w, t);
    if (port.afterfire) port.afterfire(w.name + "." + t.name);
  });
}

std::vector<std::string> Driver::words(const std::string& line) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
      continue;
    }
    if (line[i] == '"') {
      std::size_t e = line.find('"', i + 1);
      if (e == std::string::npos) throw ScriptError("a quoted word has no closing quote");
      out.push_back(line.substr(i + 1, e - i - 1));
      i = e + 1;
    } else {
      std::size_t e = i;
      while (e < line.size() && line[e] != ' ' && line[e] != '\t' && line[e] != '\r') ++e;
      out.push_back(line.substr(i, e - i));
      i = e;
    }
  }
  return out;
}

std::pair<Window*, Control*> Driver::target(const std::string& text) {
  auto dot = text.find('.');
  if (dot == std::string::npos) throw ScriptError("not a control: " + text);
  Window* w = game.window(text.substr(0, dot));
  if (!w) throw ScriptError("unknown window: " + text.substr(0, dot));
  std::string name = text.substr(dot + 1);
  int index = -1;
  if (auto p = name.find('('); p != std::string::npos) {
    long long v;
    if (name.back() != ')' || !parseint(name.substr(p + 1, name.size() - p - 2), v) || v < 0 || v > kMaxIndex)
      throw ScriptError("bad index: " + text);
    index = static_cast<int>(v);
    name = name.substr(0, p);
  }
  if (!w->loaded && w->controls.empty()) {
    // A window never loaded has no controls yet: lay out its design data to look the name up,
    // without loading it (its Form_Load has effects on the game).
    w->reset();
    w->build();
  }
  Control* c = w->find(name, index);
  if (!c) throw ScriptError("unknown control: " + text);
  return {w, c};
}

bool Driver::refused(const std::string& text, Refusal r) {
  if (r != Refusal::None && out_) *out_ << "refused " << text << ": " << refusaltext(r) << "\n";
  return r != Refusal::None;
}

bool Driver::click(const std::string& text) {
  if (port.onaction) port.onaction("click " + text);
  auto [w, c] = target(text);
  if (c->kind == Kind::HScroll || c->kind == Kind::Timer) throw ScriptError("cannot click " + text);
  return !refused(text, port.front ? port.front->click(*w, *c) : game.click(*w, *c));
}

bool Driver::scroll(const std::string& text, int value) {
  if (port.onaction) port.onaction("scroll " + text + " " + std::to_string(value));
  auto [w, c] = target(text);
  if (c->kind != Kind::HScroll) throw ScriptError("not a scroll bar: " + text);
  return !refused(text, port.front ? port.front->scroll(*w, *c, value) : game.scroll(*w, *c, value));
}

bool Driver::fire(const std::string& text, int times) {
  auto [w, c] = target(text);
  if (c->kind != Kind::Timer) throw ScriptError("not a timer: " + text);
  for (int i = 0; i < times && !game.ended; ++i) {
    if (refused(text, port.front ? port.front->fire(*w, *c) : game.fire(*w, *c))) return false;
    if (port.afterfire) port.afterfire(w->name + "." + c->name);
  }
  return true;
}

bool Driver::close(const std::string& win) {
  Window* w = game.window(win);
  if (!w) throw ScriptError("unknown window: " + win);
  return !refused(win, port.front ? port.front->closebox(*w) : game.closebox(*w));
}

bool Driver::key(const std::string& win, const std::string& keyname) {
  if (port.onaction) port.onaction("key " + win + " " + keyname);
  Window* w = game.window(win);
  if (!w) throw ScriptError("unknown window: " + win);
  static const std::map<std::string_view, Key> keys = {
      {"Tab", Key::Tab},     {"Backtab", Key::Backtab}, {"Left", Key::Left},   {"Right", Key::Right},
      {"Up", Key::Up},       {"Down", Key::Down},       {"Enter", Key::Enter}, {"Space", Key::Space},
      {"Escape", Key::Escape}, {"F10", Key::F10},
  };
  auto k = keys.find(keyname);
  if (k == keys.end()) throw ScriptError("unknown key: " + keyname);
  return !refused(win, port.front ? port.front->key(*w, k->second) : game.key(*w, k->second));
}

bool Driver::menu(const std::string& text, const std::string& report) {
  if (port.onaction) port.onaction("menu " + text + " " + report);
  if (report == "dismiss") {
    Window* w = game.window(text);
    if (!w) throw ScriptError("unknown window: " + text);
    return !refused(text, port.front ? port.front->menu(*w, nullptr, MenuReport::Dismiss)
                                     : game.menu(*w, nullptr, MenuReport::Dismiss));
  }
  MenuReport r;
  if (report == "press") r = MenuReport::Press;
  else if (report == "slide") r = MenuReport::Slide;
  else if (report == "keyboard") r = MenuReport::Keyboard;
  else throw ScriptError("unknown menu report: " + report);
  auto [w, c] = target(text);
  if (c->kind != Kind::Menu || !c->menu.empty()) throw ScriptError("not a menu title: " + text);
  return !refused(text, port.front ? port.front->menu(*w, c, r) : game.menu(*w, c, r));
}

std::string Driver::property(Window& w, Control* c, const std::string& prop) {
  auto number = [](double v) { return numtext(v); };
  if (!c) {
    if (prop == "caption") return quoted(w.caption);
    if (prop == "enabled") return boolean(w.enabled);
    if (prop == "visible") return boolean(w.loaded && w.visible);
    if (prop == "windowstate")
      return quoted(w.windowstate == WinState::Minimized   ? "minimized"
                    : w.windowstate == WinState::Maximized ? "maximized"
                                                           : "normal");
    if (prop == "focus") return quoted(w.focus ? w.focus->key() : "");
    if (prop == "menu") return quoted(w.openmenu ? w.openmenu->key() : "");
    if (prop == "menuitem") return quoted(w.menuitem ? w.menuitem->key() : "");
    if (prop == "left") return number(w.left);
    if (prop == "top") return number(w.top);
    if (prop == "width") return number(w.width);
    if (prop == "height") return number(w.height);
    throw ScriptError("unknown property of a window: " + prop);
  }
  if (prop == "caption") return quoted(c->caption);
  if (prop == "enabled") return boolean(c->enabled);
  if (prop == "visible") return boolean(c->visible);
  if (prop == "value" && (c->kind == Kind::Option || c->kind == Kind::HScroll)) return number(c->value);
  if (prop == "interval" && c->kind == Kind::Timer) return number(c->interval);
  if (prop == "count" && c->kind == Kind::ListBox) return number(static_cast<double>(c->items.size()));
  if (prop.rfind("item(", 0) == 0 && prop.back() == ')' && c->kind == Kind::ListBox) {
    long long k;
    if (!parseint(prop.substr(5, prop.size() - 6), k)) throw ScriptError("bad item index: " + prop);
    if (k < 0 || k >= static_cast<long long>(c->items.size())) throw ScriptError("no such item: " + prop);
    return quoted(c->items[static_cast<std::size_t>(k)]);
  }
  if (prop == "picture" && (c->kind == Kind::Image || c->kind == Kind::Picture)) return quoted(c->picture);
  if (prop == "left") return number(c->left);
  if (prop == "top") return number(c->top);
  if (prop == "width") return number(c->width);
  if (prop == "height") return number(c->height);
  throw ScriptError("unknown property: " + prop);
}

void Driver::get(const std::string& text) {
  double v;
  if (text.find('.') == std::string::npos) {
    if (getfield(game.s, text, v)) {
      *out_ << text << " = " << numtext(v) << "\n";
      return;
    }
    Window* w = game.window(text);
    if (!w) throw ScriptError("unknown field or window: " + text);
    *out_ << text << " = " << property(*w, nullptr, "caption") << "\n";
    return;
  }
  // WIN.PROP, WIN.CTRL or WIN.CTRL.PROP (an item(k) property has no dot inside).
  std::vector<std::string> parts;
  std::size_t b = 0;
  for (std::size_t e; (e = text.find('.', b)) != std::string::npos; b = e + 1) parts.push_back(text.substr(b, e - b));
  parts.push_back(text.substr(b));
  if (parts.size() > 3) throw ScriptError("bad target: " + text);
  Window* w = game.window(parts[0]);
  if (!w) throw ScriptError("unknown window: " + parts[0]);
  std::string value;
  if (parts.size() == 2) {
    Control* c = nullptr;
    try {
      c = target(parts[0] + "." + parts[1]).second;
    } catch (const ScriptError&) {
      value = property(*w, nullptr, parts[1]);  // a window's own property
    }
    if (c) {
      switch (c->kind) {
        case Kind::Option:
        case Kind::HScroll: value = property(*w, c, "value"); break;
        case Kind::ListBox: value = property(*w, c, "count"); break;
        case Kind::Label:
        case Kind::Button:
        case Kind::Frame:
        case Kind::Menu: value = property(*w, c, "caption"); break;
        default: throw ScriptError("a property must be named for " + text);
      }
    }
  } else {
    Control* c = target(parts[0] + "." + parts[1]).second;
    value = property(*w, c, parts[2]);
  }
  *out_ << text << " = " << value << "\n";
}

void Driver::chart(int last) {
  const std::vector<DrawOp>& ops = game.Form1.Picture1->drawing;
  std::size_t from = 0;
  if (last >= 0 && static_cast<std::size_t>(last) < ops.size()) from = ops.size() - static_cast<std::size_t>(last);
  for (std::size_t i = from; i < ops.size(); ++i) {
    const DrawOp& d = ops[i];
    switch (d.type) {
      case DrawOp::Line:
        *out_ << "line " << numtext(d.x1) << " " << numtext(d.y1) << " " << numtext(d.x2) << " " << numtext(d.y2);
        break;
      case DrawOp::Box:
        *out_ << "box " << numtext(d.x1) << " " << numtext(d.y1) << " " << numtext(d.x2) << " " << numtext(d.y2);
        break;
      case DrawOp::PSet: *out_ << "pset " << numtext(d.x1) << " " << numtext(d.y1); break;
    }
    *out_ << " " << d.color << "\n";
  }
}

void Driver::command(const std::vector<std::string>& w) {
  if (w.empty()) return;
  const std::string& cmd = w[0];
  auto need = [&](std::size_t n) {
    if (w.size() != n) throw ScriptError(cmd + " takes " + std::to_string(n - 1) + " argument(s)");
  };
  auto count = [&](std::size_t at) -> int {
    if (w.size() <= at) return 1;
    long long n;
    if (w.size() > at + 1 || !parseint(w[at], n) || n < 0 || n > 100000000) throw ScriptError("bad count: " + w[at]);
    return static_cast<int>(n);
  };
  if (cmd == "click") {
    need(2);
    click(w[1]);
  } else if (cmd == "scroll") {
    need(3);
    long long v;
    if (!parseint(w[2], v)) throw ScriptError("bad value: " + w[2]);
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
  } else if (cmd == "rnd") {
    for (std::size_t i = 1; i < w.size(); ++i) {
      double v;
      if (!parsenum(w[i], v) || v < 0 || v >= 1) throw ScriptError("not a value in [0, 1): " + w[i]);
      game.rng.enqueue(v);
    }
  } else if (cmd == "wait") {
    need(2);
    long long ms;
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
  } else if (cmd == "set") {
    need(3);
    double v;
    if (!parsenum(w[2], v) || !std::isfinite(v)) throw ScriptError("not a number: " + w[2]);
    double was;
    if (!getfield(game.s, w[1], was)) throw ScriptError("unknown field: " + w[1]);
    if (const Limits* l = limits(w[1])) {
      const double x = l->whole ? std::floor(v) : v;
      if (x < l->lo || x > l->hi) throw ScriptError("out of range for " + w[1] + ": " + w[2]);
    }
    setfield(game.s, w[1], v);
  } else if (cmd == "addcontract") {
    need(2);
    if (game.s.contractcount >= kMaxContracts) throw ScriptError("too many contracts");
    // The count goes up by one, as the script language has it, even where a `set` has made it
    // differ from the list; anything the game does with the list sets the count from it again.
    const int count = game.s.contractcount;
    game.addcontract(contractof(w[1]));
    game.s.contractcount = count + 1;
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
  } else if (cmd == "get") {
    need(2);
    get(w[1]);
  } else if (cmd == "state") {
    need(1);
    for (std::string_view f : fieldnames()) get(std::string(f));
  } else if (cmd == "chart") {
    if (w.size() > 2) throw ScriptError("chart takes at most one count");
    chart(w.size() == 2 ? count(1) : -1);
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
  while (!game.ended && std::getline(in, line)) {
    ++lineno;
    std::size_t first = line.find_first_not_of(" \t\r");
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
