// The script language's commands that only read or set the game, without exceptions.
#include "sim/query.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <map>

#include "core/numbers.h"

namespace zen::sim {

namespace {

std::string boolean(bool b) { return b ? "true" : "false"; }

// The values a script may give a field. `set` takes every value of the field's kind that the
// game's arithmetic handles, whatever play would make of it (`totalgraph 2` is off, a year past
// the eleventh keeps the rank as it is): the bounds guard only against undefined behaviour.
// Whole-number fields take the floor of the value, which must fit in an int; any other field
// takes any finite number.
struct Limits {
  double lo, hi;
  bool whole = true;
};
constexpr double kIntMin = std::numeric_limits<int>::min(), kIntMax = std::numeric_limits<int>::max();
// The year, the level and the month enter the game's int arithmetic: a year counted on at the
// year end and in a forward's due date, a month six on, the rank's product of the years left and
// the level (the level chosen becomes the level). Ten thousand either way keeps all of it in int.
constexpr double kCounted = 10000;
// The chart's x becomes the month by an int; a billion twips keeps that (and a front end's
// pixels) in range.
constexpr double kChartReach = 1e9;
constexpr int kMaxContracts = 1000000;  // far beyond any game, and far below int's end
const Limits& limits(std::string_view field) {
  static const std::map<std::string_view, Limits> table = {
      {"level", {-kCounted, kCounted}},    {"levelchoice", {-kCounted, kCounted}},
      {"year", {-kCounted, kCounted}},     {"curmonth", {-kCounted, kCounted}},
      {"kubiframe", {0, kIntMax}},  // the frame shown next, an index of the pictures
      {"chartx", {-kChartReach, kChartReach, false}},
  };
  static const Limits kInt{kIntMin, kIntMax};
  static const Limits kAny{-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(), false};
  auto it = table.find(field);
  if (it != table.end()) return it->second;
  return isintfield(field) ? kInt : kAny;
}

// A control array's index: 0 up to int's largest, so that no index wraps onto another.
constexpr long long kMaxIndex = std::numeric_limits<int>::max();

// The value of a property as `get` prints it; empty with `fault` set when there is none.
std::string property(Window& w, Control* c, const std::string& prop, std::string& fault) {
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
    fault = "unknown property of a window: " + prop;
    return {};
  }
  if (prop == "caption") return quoted(c->caption);
  if (prop == "enabled") return boolean(c->enabled);
  if (prop == "visible") return boolean(c->visible);
  if (prop == "value" && (c->kind == Kind::Option || c->kind == Kind::HScroll)) return number(c->value);
  if (prop == "interval" && c->kind == Kind::Timer) return number(c->interval);
  if (prop == "count" && c->kind == Kind::ListBox) return number(static_cast<double>(c->items.size()));
  if (prop == "topindex" && c->kind == Kind::ListBox) return number(c->topindex);
  if (prop.rfind("item(", 0) == 0 && prop.back() == ')' && c->kind == Kind::ListBox) {
    long long k;
    if (!parseint(prop.substr(5, prop.size() - 6), k)) {
      fault = "bad item index: " + prop;
      return {};
    }
    if (k < 0 || k >= static_cast<long long>(c->items.size())) {
      fault = "no such item: " + prop;
      return {};
    }
    return quoted(c->items[static_cast<std::size_t>(k)]);
  }
  if (prop == "picture" && (c->kind == Kind::Image || c->kind == Kind::Picture)) return quoted(c->picture);
  if (prop == "left") return number(c->left);
  if (prop == "top") return number(c->top);
  if (prop == "width") return number(c->width);
  if (prop == "height") return number(c->height);
  fault = "unknown property: " + prop;
  return {};
}

std::string get(Game& game, const std::string& text, std::string& out) {
  std::string fault;
  double v;
  if (text.find('.') == std::string::npos) {
    if (getfield(game.s, text, v)) {
      out += text + " = " + numtext(v) + "\n";
      return {};
    }
    Window* w = game.window(text);
    if (!w) return "unknown field or window: " + text;
    out += text + " = " + property(*w, nullptr, "caption", fault) + "\n";
    return {};
  }
  // WIN.PROP, WIN.CTRL or WIN.CTRL.PROP (an item(k) property has no dot inside).
  std::vector<std::string> parts;
  std::size_t b = 0;
  for (std::size_t e; (e = text.find('.', b)) != std::string::npos; b = e + 1) parts.push_back(text.substr(b, e - b));
  parts.push_back(text.substr(b));
  if (parts.size() > 3) return "bad target: " + text;
  Window* w = game.window(parts[0]);
  if (!w) return "unknown window: " + parts[0];
  std::string value;
  if (parts.size() == 2) {
    std::string notacontrol;
    Control* c = findtarget(game, parts[0] + "." + parts[1], notacontrol).second;
    if (!c) {
      value = property(*w, nullptr, parts[1], fault);  // a window's own property
    } else {
      switch (c->kind) {
        case Kind::Option:
        case Kind::HScroll: value = property(*w, c, "value", fault); break;
        case Kind::ListBox: value = property(*w, c, "count", fault); break;
        case Kind::Label:
        case Kind::Button:
        case Kind::Frame:
        case Kind::Menu: value = property(*w, c, "caption", fault); break;
        default: return "a property must be named for " + text;
      }
    }
  } else {
    Control* c = findtarget(game, parts[0] + "." + parts[1], fault).second;
    if (!c) return fault;
    value = property(*w, c, parts[2], fault);
  }
  if (!fault.empty()) return fault;
  out += text + " = " + value + "\n";
  return {};
}

void chart(const Game& game, int last, std::string& out) {
  const std::vector<DrawOp>& ops = game.Form1.Picture1->drawing;
  std::size_t from = 0;
  if (last >= 0 && static_cast<std::size_t>(last) < ops.size()) from = ops.size() - static_cast<std::size_t>(last);
  for (std::size_t i = from; i < ops.size(); ++i) {
    const DrawOp& d = ops[i];
    switch (d.type) {
      case DrawOp::Line:
        out += "line " + numtext(d.x1) + " " + numtext(d.y1) + " " + numtext(d.x2) + " " + numtext(d.y2);
        break;
      case DrawOp::Box:
        out += "box " + numtext(d.x1) + " " + numtext(d.y1) + " " + numtext(d.x2) + " " + numtext(d.y2);
        break;
      case DrawOp::PSet: out += "pset " + numtext(d.x1) + " " + numtext(d.y1); break;
    }
    out += " " + std::to_string(d.color) + "\n";
  }
}

}  // namespace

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

std::string msgboxline(std::string_view title, std::string_view text, Buttons b, Answer a) {
  std::string line = "msgbox " + quoted(title) + " " + quoted(text) + " ";
  line += buttonsname(b);
  line += " -> ";
  line += answername(a);
  line += "\n";
  return line;
}

std::string quoted(std::string_view text) {
  std::string q;
  q.reserve(text.size() + 2);
  q += '"';
  q += text;
  q += '"';
  return q;
}

bool parseint(const std::string& s, long long& v) {
  if (s.empty()) return false;
  std::size_t i = s[0] == '-' ? 1 : 0;
  if (i == s.size()) return false;
  for (std::size_t k = i; k < s.size(); ++k)
    if (s[k] < '0' || s[k] > '9') return false;
  long long x = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), x);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;  // out of range
  v = x;
  return true;
}

bool splitwords(const std::string& line, std::vector<std::string>& out, std::string& fault) {
  out.clear();
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
      continue;
    }
    if (line[i] == '"') {
      std::size_t e = line.find('"', i + 1);
      if (e == std::string::npos) {
        fault = "a quoted word has no closing quote";
        return false;
      }
      out.push_back(line.substr(i + 1, e - i - 1));
      i = e + 1;
    } else {
      std::size_t e = i;
      while (e < line.size() && line[e] != ' ' && line[e] != '\t' && line[e] != '\r') ++e;
      out.push_back(line.substr(i, e - i));
      i = e;
    }
  }
  return true;
}

std::pair<Window*, Control*> findtarget(Game& game, const std::string& text, std::string& fault) {
  auto dot = text.find('.');
  if (dot == std::string::npos) {
    fault = "not a control: " + text;
    return {nullptr, nullptr};
  }
  Window* w = game.window(text.substr(0, dot));
  if (!w) {
    fault = "unknown window: " + text.substr(0, dot);
    return {nullptr, nullptr};
  }
  std::string name = text.substr(dot + 1);
  int index = -1;
  if (auto p = name.find('('); p != std::string::npos) {
    long long v;
    if (name.back() != ')' || !parseint(name.substr(p + 1, name.size() - p - 2), v) || v < 0 || v > kMaxIndex) {
      fault = "bad index: " + text;
      return {nullptr, nullptr};
    }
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
  if (!c) {
    fault = "unknown control: " + text;
    return {nullptr, nullptr};
  }
  return {w, c};
}

int parsecount(const std::vector<std::string>& w, std::size_t at, std::string& fault) {
  if (w.size() <= at) return 1;
  long long n;
  if (w.size() > at + 1 || !parseint(w[at], n) || n < 0 || n > 100000000) {
    fault = "bad count: " + w[at];
    return -1;
  }
  return static_cast<int>(n);
}

bool gamecommand(std::string_view name) {
  return name == "get" || name == "state" || name == "chart" || name == "set" || name == "addcontract" || name == "rnd";
}

std::string rungamecommand(Game& game, const std::vector<std::string>& w, std::string& out) {
  const std::string& cmd = w[0];
  auto wrong = [&](std::size_t n) -> std::string {
    return w.size() != n ? cmd + " takes " + std::to_string(n - 1) + " argument(s)" : std::string();
  };
  if (cmd == "get") {
    if (auto f = wrong(2); !f.empty()) return f;
    return get(game, w[1], out);
  }
  if (cmd == "state") {
    if (auto f = wrong(1); !f.empty()) return f;
    for (std::string_view f : fieldnames()) get(game, std::string(f), out);
    return {};
  }
  if (cmd == "chart") {
    if (w.size() > 2) return "chart takes at most one count";
    std::string fault;
    int n = w.size() == 2 ? parsecount(w, 1, fault) : -1;
    if (!fault.empty()) return fault;
    chart(game, n, out);
    return {};
  }
  if (cmd == "rnd") {
    for (std::size_t i = 1; i < w.size(); ++i) {
      double v;
      if (!parsenum(w[i], v) || v < 0 || v >= 1) return "not a value in [0, 1): " + w[i];
      game.rng.enqueue(v);
    }
    return {};
  }
  if (cmd == "set") {
    if (auto f = wrong(3); !f.empty()) return f;
    double v;
    if (!parsenum(w[2], v) || !std::isfinite(v)) return "not a number: " + w[2];
    double was;
    if (!getfield(game.s, w[1], was)) return "unknown field: " + w[1];
    const Limits& l = limits(w[1]);
    const double x = l.whole ? std::floor(v) : v;
    if (x < l.lo || x > l.hi) return "out of range for " + w[1] + ": " + w[2];
    setfield(game.s, w[1], v);
    return {};
  }
  if (cmd == "addcontract") {
    if (auto f = wrong(2); !f.empty()) return f;
    if (game.s.contractcount >= kMaxContracts) return "too many contracts";
    // The count goes up by one, as the script language has it, even where a `set` has made it
    // differ from the list; anything the game does with the list sets the count from it again.
    const int count = game.s.contractcount;
    game.addcontract(contractof(w[1]));
    game.s.contractcount = count + 1;
    return {};
  }
  return "unknown command: " + cmd;
}

}  // namespace zen::sim
