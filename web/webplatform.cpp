// The port in a web page. Nothing here waits: the core's procedure that asks a box or a pause
// stops on its Wait, the page is told, and the call returns to the page. The box's answer or the
// pause's end comes back later as an event like a click, and completes the Wait, which resumes
// the procedure. Events in between (timers, clicks during a pause) are ordinary events.
#include "web/webplatform.h"

#include <emscripten.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "sim/query.h"

namespace zenweb {

using zen::Control;
using zen::Kind;
using zen::Window;

// The page's side of the port (the page's modules supply the functions on the module object).
EM_JS(void, zen_js_box_open, (int id, const char* title, const char* text, int buttons), {
  Module.zenBoxOpen(id, UTF8ToString(title), UTF8ToString(text), buttons);
});
EM_JS(void, zen_js_box_close, (int id), { Module.zenBoxClose(id); });
EM_JS(void, zen_js_update, (const char* json, int length), { Module.zenUpdate(UTF8ToString(json, length)); });
EM_JS(void, zen_js_quit, (), { Module.zenQuit(); });
EM_JS(double, zen_js_clock, (), { return Date.now(); });
EM_JS(void, zen_js_pause, (int id, int ms), { Module.zenPause(id, ms); });
EM_JS(void, zen_js_pause_cancel, (int id), { Module.zenPauseCancel(id); });
EM_JS(int, zen_js_screen, (int height), { return Module.zenScreen(height); });
EM_JS(void, zen_js_log, (const char* line, int length), { console.info('zenitron: ' + UTF8ToString(line, length)); });
// The save as a string of byte values 0..255 under one key of the page's local storage.
EM_JS(int, zen_js_store_size, (), { return Module.zenStoreSize(); });
EM_JS(void, zen_js_store_copy, (char* to), { Module.zenStoreCopy(to); });
EM_JS(int, zen_js_store_write, (const char* bytes, int length), { return Module.zenStoreWrite(bytes, length); });
EM_JS(int, zen_js_import_size, (), { return Module.zenImportSize(); });
EM_JS(void, zen_js_import_copy, (char* to), { Module.zenImportCopy(to); });
EM_JS(void, zen_js_import_done, (int result), { Module.zenImportDone(result); });

namespace {

// A JSON text: UTF-8 passes through; quotes, backslashes and control characters are escaped.
void quote(std::string& out, std::string_view s) {
  out += '"';
  for (char ch : s) {
    auto u = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (u < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", u);
      out += buf;
    } else {
      out += ch;
    }
  }
  out += '"';
}

// Whole numbers (nearly all of them: twips, flags, colours) the quick way; sync() writes a few
// thousand a tick.
void number(std::string& out, double v) {
  char buf[32];
  if (v == std::floor(v) && std::fabs(v) < 1e15) {
    auto r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(v));
    out.append(buf, r.ptr);
    return;
  }
  std::snprintf(buf, sizeof buf, "%.10g", v);
  out += buf;
}

struct Obj {  // a JSON object written key by key
  std::string& out;
  bool first = true;
  explicit Obj(std::string& o) : out(o) { out += '{'; }
  ~Obj() { out += '}'; }
  void key(const char* k) {
    if (!first) out += ',';
    first = false;
    out += '"';
    out += k;
    out += "\":";
  }
  void num(const char* k, double v) { key(k), number(out, v); }
  void str(const char* k, std::string_view v) { key(k), quote(out, v); }
};

int containerindex(const Window& w, const std::string& name) {
  if (name.empty()) return -1;
  for (std::size_t i = 0; i < w.controls.size(); ++i)
    if (w.controls[i].name == name && w.controls[i].index < 0) return static_cast<int>(i);
  return -1;
}

// The properties of a control that the page renders, as one JSON object. The drawing of a
// picture box goes separately, as it grows.
void controlprops(std::string& out, const Window& w, const Control& c) {
  Obj o(out);
  o.num("k", static_cast<int>(c.kind));
  o.str("n", c.key());
  switch (c.kind) {
    case Kind::Timer:
      o.num("run", c.running());
      o.num("iv", c.interval);
      o.num("tg", static_cast<double>(c.generation));
      return;
    case Kind::Menu:
      o.num("mt", containerindex(w, c.menu));
      o.str("t", c.caption);
      o.num("en", c.enabled);
      o.num("vi", c.visible);
      return;
    default:
      break;
  }
  o.num("p", containerindex(w, c.container));
  o.num("x", c.left);
  o.num("y", c.top);
  o.num("w", c.width);
  o.num("h", c.height);
  o.str("t", c.caption);
  o.num("fc", c.forecolor);
  o.num("bc", c.backcolor);
  // The window's font where the control names none, as the classic toolkit inherits it.
  o.str("ff", c.font.family.empty() ? w.font.family : c.font.family);
  o.num("fs", c.font.size > 0 ? c.font.size : w.font.size);
  o.num("fb", c.font.bold);
  o.num("al", static_cast<int>(c.align));
  o.num("bd", c.border);
  o.num("en", c.enabled);
  o.num("vi", c.visible);
  o.num("tr", c.transparent);
  o.num("ck", static_cast<bool>(c.click));
  switch (c.kind) {
    case Kind::Option: o.num("v", c.value); break;
    case Kind::HScroll:
      o.num("v", c.value);
      o.num("mn", c.min);
      o.num("mx", c.max);
      o.num("sc", c.smallchange);
      o.num("lc", c.largechange);
      break;
    case Kind::ListBox: {
      o.num("ti", c.topindex);
      o.num("rh", zen::listrowheight(w, c));
      o.num("rn", zen::listrows(w, c));
      o.key("it");
      out += '[';
      for (std::size_t i = 0; i < c.items.size(); ++i) {
        if (i) out += ',';
        quote(out, c.items[i]);
      }
      out += ']';
      break;
    }
    case Kind::Image:
    case Kind::Picture:
      o.str("pic", c.picture);
      o.num("st", c.stretch);
      break;
    default: break;
  }
}

int controlindex(const Window& w, const Control& c) {
  for (std::size_t i = 0; i < w.controls.size(); ++i)
    if (&w.controls[i] == &c) return static_cast<int>(i);
  return -1;
}

void windowprops(std::string& out, const Window& w) {
  Obj o(out);
  o.str("n", w.name);
  o.str("t", w.caption);
  o.num("x", w.left);
  o.num("y", w.top);
  o.num("w", w.width);
  o.num("h", w.height);
  o.num("bc", w.backcolor);
  o.num("bd", static_cast<int>(w.border));
  o.num("tb", w.titlebar);
  o.num("cb", w.hasclosebox());
  o.num("mi", w.minbutton);
  o.num("ma", w.maxbutton);
  o.str("ff", w.font.family);
  o.num("fs", w.font.size);
  o.num("fb", w.font.bold);
  o.num("en", w.enabled);
  o.num("vi", w.visible);
  o.num("ws", static_cast<int>(w.windowstate));
  // The keyboard's focus, the title whose drop-down is open and its entry reached (-1: none).
  o.num("fo", w.focus ? controlindex(w, *w.focus) : -1);
  o.num("om", w.openmenu ? controlindex(w, *w.openmenu) : -1);
  o.num("mi", w.menuitem ? controlindex(w, *w.menuitem) : -1);
}

}  // namespace

zen::StoredBytes WebStorage::read() {
  zen::StoredBytes r;
  int n = zen_js_store_size();
  if (n == -1) return r;  // none saved yet
  if (n < 0) {
    // -3: a stored value with a character above U+00FF, which no save of the page's wrote (it
    // keeps one byte a character) and which cut to bytes would be another file.
    r.status = zen::StoredBytes::Status::Failed;
    r.error.what = n == -3 ? "the browser's stored save is not one byte a character"
                           : "the browser's storage cannot be read";
    return r;
  }
  r.bytes.resize(static_cast<std::size_t>(n));
  if (n > 0) zen_js_store_copy(r.bytes.data());
  r.status = zen::StoredBytes::Status::Loaded;
  return r;
}

std::optional<zen::StorageError> WebStorage::replace(std::string_view bytes) {
  if (zen_js_store_write(bytes.data(), static_cast<int>(bytes.size())) != 0)
    return zen::StorageError{"the browser's storage refused the save (full, or not allowed)", 0};
  return std::nullopt;
}

// The version box's name of this front end.
std::string_view WebPlatform::edition() const { return "ブラウザ版"; }

void WebPlatform::log(std::string_view line) { zen_js_log(line.data(), static_cast<int>(line.size())); }

// A save file the player loads from disk: the game's own load command reads it, so a damaged or
// foreign file is refused with the game's own message and leaves nothing behind; a file the game
// took becomes the browser's save. Only where that command can be given: before a game starts.
void WebPlatform::import() {
  int n = zen_js_import_size();
  std::string bytes(static_cast<std::size_t>(n < 0 ? 0 : n), '\0');
  if (n > 0) zen_js_import_copy(bytes.data());
  // 0: loaded and kept; 1: refused by the game; 2: not now; 3: loaded, but the browser would not
  // keep it.
  int result = 2;
  if (n >= 0) switch (game_->importsave(bytes)) {
      case zen::Game::Import::NotNow: result = 2; break;
      case zen::Game::Import::Refused: result = 1; break;
      case zen::Game::Import::Loaded: result = storage_.replace(bytes) ? 3 : 0; break;
    }
  zen_js_import_done(result);
  if (result != 2) sync();
}

void WebPlatform::msgbox(zen::Wait& w) {
  if (quitting_) return;  // never answered: the game's procedures go with the game
  int id = ++waitids_;
  waits_[id] = &w;
  std::string title(w.title.text);
  zen_js_box_open(id, title.c_str(), w.text.c_str(), static_cast<int>(w.buttons));
}

void WebPlatform::pause(zen::Wait& w) {
  // Under the manual clock a pause takes no time, as under the driver.
  if (manual_ || w.ms <= 0) {
    w.complete();
    return;
  }
  if (quitting_) return;
  int id = ++waitids_;
  waits_[id] = &w;
  zen_js_pause(id, w.ms);
}

void WebPlatform::dropped(zen::Wait& w) {
  for (auto it = waits_.begin(); it != waits_.end(); ++it) {
    if (it->second != &w) continue;
    if (w.kind == zen::Wait::Kind::Box)
      zen_js_box_close(it->first);
    else
      zen_js_pause_cancel(it->first);
    waits_.erase(it);
    return;
  }
}

// A box answered or a pause over: the wait it names completes. One the page no longer has (the
// program ended meanwhile), or an answer that is not a button of the box, changes nothing.
void WebPlatform::finish(int id, zen::Wait::Kind kind, int answer) {
  auto it = waits_.find(id);
  if (it == waits_.end() || it->second->kind != kind) return;
  zen::Wait& w = *it->second;
  zen::Answer a = zen::Answer::Ok;
  if (kind == zen::Wait::Kind::Box) {
    using zen::Answer;
    using zen::Buttons;
    a = static_cast<Answer>(answer);
    bool offered = w.buttons == Buttons::Ok         ? a == Answer::Ok
                   : w.buttons == Buttons::OkCancel ? a == Answer::Ok || a == Answer::Cancel
                                                    : a == Answer::Yes || a == Answer::No;
    if (answer < 0 || answer > 3 || !offered) return;
  }
  waits_.erase(it);
  if (kind == zen::Wait::Kind::Box) {
    zen_js_box_close(id);
    if (manual_) transcript += zen::sim::msgboxline(w.title.text, w.text, w.buttons, a);
  }
  w.complete(a);
  goon();
}

// The manual clock's work goes on where a box stopped it, once nothing waits any more.
void WebPlatform::goon() {
  if (!manual_ || quitting_ || !game_ || game_->waiting()) return;
  if (firing_.left > 0) firetimes();
  if (!game_->waiting() && until_ > now_) advance();
}

// The rest of a test's `fire`: each event as the driver raises it, stopping at a refusal, at the
// end of the program, and at a box, after whose answer goon() goes on.
void WebPlatform::firetimes() {
  const auto& all = game_->windows();
  while (firing_.left > 0 && !game_->ended && !quitting_) {
    Window& w = *all[static_cast<std::size_t>(firing_.window)];
    if (!w.loaded || loads_[firing_.window] != firing_.load) break;
    Control& c = w.controls[static_cast<std::size_t>(firing_.control)];
    --firing_.left;
    if (zen::Refusal r = game_->fire(w, c); r != zen::Refusal::None) {
      transcript += "refused " + w.name + "." + c.key() + ": " + std::string(zen::refusaltext(r)) + "\n";
      break;
    }
    if (game_->waiting()) return;
  }
  firing_.left = 0;
}

std::uint64_t WebPlatform::clockMs() {
  if (manual_) return now_;
  return static_cast<std::uint64_t>(zen_js_clock());
}

int WebPlatform::screenwidth() { return zen_js_screen(0) * zen::kTwipsPerPixel; }
int WebPlatform::screenheight() { return zen_js_screen(1) * zen::kTwipsPerPixel; }

void WebPlatform::quit() {
  if (quitting_) return;
  send();
  quitting_ = true;
  timers_.clear();
  if (manual_) transcript += "end\n";
  until_ = now_;
  zen_js_quit();
}

int WebPlatform::indexof(const Window& w) const {
  if (!game_) return -1;
  const auto& all = game_->windows();
  for (std::size_t i = 0; i < all.size(); ++i)
    if (all[i] == &w) return static_cast<int>(i);
  return -1;
}

void WebPlatform::shown(Window& w) {
  if (manual_) transcript += "show " + w.name + "\n";
  raised_.push_back(indexof(w));
}
void WebPlatform::hidden(Window& w) {
  if (manual_) transcript += "hide " + w.name + "\n";
}
void WebPlatform::activated(Window& w) { raised_.push_back(indexof(w)); }

void WebPlatform::unloaded(Window& w) {
  int i = indexof(w);
  loads_[i] += 1;  // the page's view of this load is gone; the next load is a new one
}

void WebPlatform::timerchanged(Window& w, Control& t) {
  if (manual_ && !quitting_) timers_.changed(w, t, now_);
}

// The manual clock: every timer event that falls due by until_ runs in time order, as the
// driver's wait. A box that an event opens stops the clock at that event until it is answered,
// as the driver answers a box in no time.
void WebPlatform::advance() {
  timers_.advance(*game_, now_, until_, [this](Window& w, Control& t) { game_->fire(w, t); });
  sync();
}

void WebPlatform::dispatch(const Event& e) {
  if (!game_ || quitting_ || game_->ended) return;
  if (e.type == Event::Answer || e.type == Event::Resume) {
    finish(e.a, e.type == Event::Answer ? zen::Wait::Kind::Box : zen::Wait::Kind::Pause, e.b);
    return;
  }
  if (e.type == Event::Advance) {
    // While a box waits the clock stands still; the time asked is added to the way it goes on.
    if (manual_ && e.a > 0) {
      until_ = std::max(now_, until_) + static_cast<std::uint64_t>(e.a);
      if (!game_->waiting()) advance();
    }
    return;
  }
  if (e.type == Event::Import) {
    import();
    return;
  }
  const auto& all = game_->windows();
  if (e.window < 0 || static_cast<std::size_t>(e.window) >= all.size()) return;
  Window& w = *all[static_cast<std::size_t>(e.window)];
  // Meant for an earlier load of the window, or for one that is gone: nothing to reach.
  if (!w.loaded || loads_[e.window] != e.load) return;
  switch (e.type) {
    case Event::Close:
      if (manual_) passed.push_back("close " + w.name);
      game_->closebox(w);
      return;
    case Event::Move: {
      // The player moved the window: the game places its dialogs by the main window's position.
      constexpr int k = zen::kTwipsPerPixel;
      int left = static_cast<int>(std::lround(w.left / double(k))) != e.a ? e.a * k : w.left;
      int top = static_cast<int>(std::lround(w.top / double(k))) != e.b ? e.b * k : w.top;
      game_->moved(w, left, top);
      sync();
      return;
    }
    case Event::Key:
      if (e.a < 0 || e.a > static_cast<int>(zen::Key::End)) return;
      if (manual_) passed.push_back("key " + w.name + " " + std::to_string(e.a));
      game_->key(w, static_cast<zen::Key>(e.a), e.b != 0);
      sync();
      return;
    case Event::Menu:
      if (e.a == static_cast<int>(zen::MenuReport::Dismiss)) {
        if (manual_) passed.push_back("menu " + w.name + " dismiss");
        game_->menu(w, nullptr, zen::MenuReport::Dismiss);
        sync();
        return;
      }
      break;
    case Event::State:
      if (manual_) passed.push_back("windowstate " + w.name + " " + std::to_string(e.a));
      if (e.a >= 0 && e.a <= 2) game_->statechanged(w, static_cast<zen::WinState>(e.a));
      sync();
      return;
    default: break;
  }
  if (e.control < 0 || static_cast<std::size_t>(e.control) >= w.controls.size()) return;
  Control& c = w.controls[static_cast<std::size_t>(e.control)];
  // The game refuses what cannot happen now (a control disabled since the page drew it, say);
  // the page then shows the game's state again.
  switch (e.type) {
    case Event::Click:
      if (c.kind == Kind::HScroll || c.kind == Kind::Timer) return;
      if (manual_) passed.push_back("click " + w.name + "." + c.key());
      if (game_->click(w, c) != zen::Refusal::None) sync();
      break;
    case Event::Scroll: {
      if (c.kind != Kind::HScroll && c.kind != Kind::ListBox) return;
      if (manual_) passed.push_back("scroll " + w.name + "." + c.key() + " " + std::to_string(e.a));
      game_->scroll(w, c, e.a);
      // Refused or clamped, the bar shows the game's value again.
      int i = indexof(w);
      if (static_cast<std::size_t>(i) < sent_.size() && static_cast<std::size_t>(e.control) < sent_[i].controls.size())
        sent_[i].controls[static_cast<std::size_t>(e.control)].props.clear();
      sync();
      break;
    }
    case Event::Menu: {
      static const char* const reports[] = {"press", "slide", "keyboard"};
      if (c.kind != Kind::Menu || !c.menu.empty() || e.a < 0 || e.a > 2) return;
      if (manual_) passed.push_back("menu " + w.name + "." + c.key() + " " + reports[e.a]);
      game_->menu(w, &c, static_cast<zen::MenuReport>(e.a));
      sync();
      break;
    }
    case Event::Fire:
      if (c.kind != Kind::Timer) return;
      if (!manual_) {
        game_->fire(w, c);
        break;
      }
      // The tests' `fire WIN.TIMER N`, as the driver raises it: N times, up to a refusal or the
      // end of the program.
      firing_ = Firing{e.window, e.load, e.control, e.a};
      firetimes();
      break;
    default: break;
  }
}

void WebPlatform::windowjson(std::string& out, int index, Window& w, SentWindow& sent) {
  int load = loads_[index];
  bool fresh = !sent.init || sent.load != load;
  if (fresh) {
    sent = SentWindow{};
    sent.init = true;
    sent.load = load;
    sent.controls.resize(w.controls.size());
  }
  std::string props;
  windowprops(props, w);
  std::string body;
  if (props != sent.props) {
    body += ",\"p\":";
    body += props;
    sent.props = std::move(props);
  }
  std::string controls, drawings;
  for (std::size_t i = 0; i < w.controls.size(); ++i) {
    const Control& c = w.controls[i];
    if (i >= sent.controls.size()) sent.controls.resize(i + 1);
    Sent& s = sent.controls[i];
    std::string cp;
    controlprops(cp, w, c);
    if (!s.init || cp != s.props) {
      if (!controls.empty()) controls += ',';
      controls += '[';
      controls += std::to_string(i);
      controls += ',';
      controls += cp;
      controls += ']';
      s.props = std::move(cp);
    }
    if (c.kind == Kind::Picture) {
      bool reset = !s.init || c.cleared != s.cleared || c.drawing.size() < s.drawn;
      std::size_t from = reset ? 0 : s.drawn;
      if (reset || from < c.drawing.size()) {
        if (!drawings.empty()) drawings += ',';
        drawings += '[';
        drawings += std::to_string(i);
        drawings += reset ? ",1,[" : ",0,[";
        for (std::size_t k = from; k < c.drawing.size(); ++k) {
          const zen::DrawOp& d = c.drawing[k];
          if (k > from) drawings += ',';
          number(drawings, static_cast<int>(d.type));
          for (double v : {d.x1, d.y1, d.x2, d.y2}) {
            drawings += ',';
            number(drawings, v);
          }
          drawings += ',';
          number(drawings, d.color);
        }
        drawings += "]]";
      }
      s.drawn = c.drawing.size();
      s.cleared = c.cleared;
    }
    s.init = true;
  }
  if (!controls.empty()) body += ",\"c\":[" + controls + "]";
  if (!drawings.empty()) body += ",\"d\":[" + drawings + "]";
  if (body.empty() && !fresh) return;
  if (!out.empty() && out.back() != '[') out += ',';
  out += "{\"i\":" + std::to_string(index) + ",\"l\":" + std::to_string(load);
  if (fresh) out += ",\"new\":1";
  out += body;
  out += '}';
}

void jsonquote(std::string& out, std::string_view s) { quote(out, s); }

std::string WebPlatform::snapshot() {
  std::string out = "[";
  const auto& all = game_->windows();
  for (std::size_t i = 0; i < all.size(); ++i) {
    Window& w = *all[i];
    if (!w.loaded) continue;
    if (out.size() > 1) out += ',';
    out += "{\"i\":" + std::to_string(i) + ",\"l\":" + std::to_string(loads_[static_cast<int>(i)]) + ",\"p\":";
    windowprops(out, w);
    out += ",\"c\":[";
    for (std::size_t k = 0; k < w.controls.size(); ++k) {
      if (k) out += ',';
      controlprops(out, w, w.controls[k]);
    }
    out += "]}";
  }
  out += ']';
  return out;
}

void WebPlatform::sync() {
  if (calls_ > 0)
    unsent_ = true;
  else
    send();
}

void WebPlatform::send() {
  if (!game_ || syncing_ || quitting_) return;
  syncing_ = true;
  const auto& all = game_->windows();
  if (sent_.size() < all.size()) sent_.resize(all.size());
  std::string out = "{\"w\":[";
  for (std::size_t i = 0; i < all.size(); ++i) {
    Window& w = *all[i];
    SentWindow& s = sent_[i];
    if (!w.loaded) {
      if (s.init) {
        if (out.back() != '[') out += ',';
        out += "{\"i\":" + std::to_string(i) + ",\"gone\":1}";
        s = SentWindow{};
      }
      continue;
    }
    // A dialog that stays hidden need not be followed: it is brought up to date in full when it
    // shows again. A window with timers always is, since the page runs them.
    bool timers = std::any_of(w.controls.begin(), w.controls.end(), [](const Control& c) { return c.kind == Kind::Timer; });
    if (!w.visible && !timers && s.init && !s.shown && s.load == loads_[static_cast<int>(i)]) continue;
    windowjson(out, static_cast<int>(i), w, s);
    s.shown = w.visible;
  }
  out += "],\"raise\":[";
  for (std::size_t k = 0; k < raised_.size(); ++k) {
    if (k) out += ',';
    out += std::to_string(raised_[k]);
  }
  out += "]";
  // Whether a save file from disk can be offered now: the game's own load command can be given.
  bool canload = game_->canload();
  if (canload != canload_) {
    canload_ = canload;
    out += canload ? ",\"load\":1" : ",\"load\":0";
  }
  out += "}";
  raised_.clear();
  syncing_ = false;
  if (out != "{\"w\":[],\"raise\":[]}") zen_js_update(out.c_str(), static_cast<int>(out.size()));
}

}  // namespace zenweb
