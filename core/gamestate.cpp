// Field access by name for GameState.
#include "core/gamestate.h"

#include <cmath>
#include <variant>

namespace zen {
namespace {

using Member = std::variant<double GameState::*, int GameState::*>;
// The alternative held in m records whether the field is a double or an int, so the accessors
// below need no separate type flag.
struct Field {
  std::string_view name;
  Member m;
};

// Row order is the order fieldnames() reports. A field added to GameState stays unreachable by
// name until it has a row here.
const Field kFields[] = {
    {"yenheld", &GameState::yenheld},         {"dollarheld", &GameState::dollarheld},
    {"ttsrate", &GameState::ttsrate},         {"ttbrate", &GameState::ttbrate},
    {"trend", &GameState::trend},             {"tipmode", &GameState::tipmode},
    {"tipbuyrate", &GameState::tipbuyrate},   {"tipsellrate", &GameState::tipsellrate},
    {"tradeunit", &GameState::tradeunit},     {"chosenunit", &GameState::chosenunit},
    {"level", &GameState::level},             {"levelchoice", &GameState::levelchoice},
    {"principal", &GameState::principal},     {"yearbase", &GameState::yearbase},
    {"year", &GameState::year},               {"chartx", &GameState::chartx},
    {"ttsy", &GameState::ttsy},               {"loan", &GameState::loan},
    {"contractcount", &GameState::contractcount}, {"curmonth", &GameState::curmonth},
    {"newscount", &GameState::newscount},     {"fwdparama", &GameState::fwdparama},
    {"fwdparamb", &GameState::fwdparamb},     {"fwdsellrate", &GameState::fwdsellrate},
    {"fwdbuyrate", &GameState::fwdbuyrate},   {"salary", &GameState::salary},
    {"tickinterval", &GameState::tickinterval}, {"fwdresultshow", &GameState::fwdresultshow},
    {"yearendshow", &GameState::yearendshow}, {"totalgraph", &GameState::totalgraph},
    {"fwdside", &GameState::fwdside},         {"kubiframe", &GameState::kubiframe},
};

// Exact, case-sensitive match; null for an unknown name, which the callers turn into false.
const Field* find(std::string_view name) {
  for (const Field& f : kFields)
    if (f.name == name) return &f;
  return nullptr;
}

}  // namespace

const std::vector<std::string_view>& fieldnames() {
  // Built on the first call and then shared; the views point at string literals, so they stay
  // valid.
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> v;
    for (const Field& f : kFields) v.push_back(f.name);
    return v;
  }();
  return names;
}

// An unknown name returns false and leaves out untouched.
bool getfield(const GameState& s, std::string_view name, double& out) {
  const Field* f = find(name);
  if (!f) return false;
  // get_if gives a pointer to the member pointer, hence the two stars: one fetches it, the other
  // applies it to s.
  if (auto d = std::get_if<double GameState::*>(&f->m))
    out = s.**d;
  else
    out = s.*std::get<int GameState::*>(f->m);
  return true;
}

// Writes the record alone: setting contractcount adds no contract. An int field takes the floor,
// so -0.5 stores -1 where a bare cast would give 0; the floored value must fit an int.
bool setfield(GameState& s, std::string_view name, double v) {
  const Field* f = find(name);
  if (!f) return false;
  if (auto d = std::get_if<double GameState::*>(&f->m))
    s.**d = v;
  else
    s.*std::get<int GameState::*>(f->m) = static_cast<int>(std::floor(v));
  return true;
}

// False means either a double field or an unknown name.
bool isintfield(std::string_view name) {
  const Field* f = find(name);
  return f && std::holds_alternative<int GameState::*>(f->m);
}

}  // namespace zen
