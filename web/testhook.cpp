// The tests' hook of the page.
#include "web/testhook.h"

#include "sim/query.h"

namespace zenweb {

namespace {

std::string faulted(const std::string& text) {
  std::string out = "{\"fault\":";
  jsonquote(out, text);
  out += '}';
  return out;
}

int indexof(const zen::Game& g, const zen::Window& w) {
  const auto& all = g.windows();
  for (std::size_t i = 0; i < all.size(); ++i)
    if (all[i] == &w) return static_cast<int>(i);
  return -1;
}

// Leaves the JSON object open after "r": the caller appends its own keys and the closing brace. An
// empty "r" means nothing is refused.
std::string place(WebPlatform& port, const zen::Window& w, zen::Refusal r) {
  const int i = indexof(*port.game(), w);
  std::string out = "{\"w\":" + std::to_string(i) + ",\"l\":" + std::to_string(port.loadof(i)) + ",\"r\":";
  jsonquote(out, r == zen::Refusal::None ? "" : zen::refusaltext(r));
  return out;
}

}  // namespace

std::string testrequest(WebPlatform& port, const std::string& line) {
  if (!port.testing()) return faulted("the page was not opened for a test");
  std::vector<std::string> words;
  std::string fault;
  if (!zen::sim::splitwords(line, words, fault)) return faulted(fault);
  if (words.empty()) return faulted("an empty request");
  const std::string& what = words[0];
  // What the game wrote and was passed stays to be read after the program has ended (and the
  // game has gone).
  if (what == "print") {
    // Cut from the raw line rather than from words, so the spacing inside the text survives; just
    // one space after the command is dropped, and a bare print adds an empty line.
    const std::size_t at = line.find("print") + 5;
    port.transcript += line.substr(at < line.size() && line[at] == ' ' ? at + 1 : at) + "\n";
    return "{}";
  }
  if (what == "transcript") {
    std::string out = "{\"t\":";
    jsonquote(out, port.transcript);
    // Reading empties the transcript, so each answer holds what was added since the last one.
    port.transcript.clear();
    return out + "}";
  }
  if (what == "passed") {
    std::string out = "{\"p\":[";
    for (std::size_t i = 0; i < port.passed.size(); ++i) {
      if (i) out += ',';
      jsonquote(out, port.passed[i]);
    }
    port.passed.clear();
    return out + "]}";
  }
  // Null once endifquit has detached the game, so every request below this point can rely on a
  // live one.
  zen::Game* game = port.game();
  if (!game) return faulted("the program has ended");
  if (zen::sim::gamecommand(what)) {
    // The command's output goes to the transcript; the returned string is only its fault, empty on
    // success.
    fault = zen::sim::rungamecommand(*game, words, port.transcript);
    return fault.empty() ? "{}" : faulted(fault);
  }
  if (what == "target" && words.size() == 2) {
    auto [w, c] = zen::sim::findtarget(*game, words[1], fault);
    if (!c) return faulted(fault);
    // A timer is fired rather than clicked, so it has its own refusal check.
    std::string out = place(port, *w, c->kind == zen::Kind::Timer ? game->timerrefusal(*c) : game->refusal(*w, *c));
    // "c" is the position in w->controls, the same index that zen_event takes as its control, as
    // "w" and "l" match its window and load.
    for (std::size_t k = 0; k < w->controls.size(); ++k)
      if (&w->controls[k] == c) out += ",\"c\":" + std::to_string(k);
    out += ",\"k\":" + std::to_string(static_cast<int>(c->kind)) + ",\"m\":";
    jsonquote(out, c->kind == zen::Kind::Menu ? c->menu : "");
    out += '}';
    return out;
  }
  if (what == "window" && words.size() == 2) {
    zen::Window* w = game->window(words[1]);
    if (!w) return faulted("unknown window: " + words[1]);
    std::string out = place(port, *w, game->closerefusal(*w)) + ",\"k\":";
    const zen::Refusal k = game->keyrefusal(*w);
    jsonquote(out, k == zen::Refusal::None ? "" : zen::refusaltext(k));
    return out + "}";
  }
  // The snapshot leaves the record of what was already sent untouched, so asking for it does not
  // alter the next update to the page.
  if (what == "data") return "{\"d\":" + port.snapshot() + "}";
  // A target or window request with the wrong number of words also ends up here.
  return faulted("the test hook knows no request " + what);
}

}  // namespace zenweb
