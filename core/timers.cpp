/*
 * Runs timers on a clock the caller owns: changed() records when a running timer is next due, and
 * advance() fires them in time order, moving the clock to each.
 */
#include "core/timers.h"

#include "core/game.h"

namespace zen {

namespace {

std::string timerkey(const Window& w, const Control& t) { return w.name + "." + t.name; }

int timerrank(const std::string& key) {
  if (key == "Form1.Timer1") return 0;
  if (key == "Form1.Timer2") return 1;
  if (key == "kubi.Timer1") return 2;
  return 3;
}

}  // namespace

void TimerSchedule::changed(const Window& w, const Control& t, std::uint64_t now) {
  std::string key = timerkey(w, t);
  if (t.running())
    due_[key] = now + static_cast<std::uint64_t>(t.interval);
  else
    due_.erase(key);
}

bool TimerSchedule::advance(Game& game, std::uint64_t& now, std::uint64_t until,
                            const std::function<void(Window&, Control&)>& fire) {
  while (!game.ended) {
    const std::string* next = nullptr;
    std::uint64_t when = 0;
    for (auto& [key, t] : due_) {
      if (t > until) continue;
      // At equal times the lower timerrank goes first, so Form1.Timer1 precedes Form1.Timer2.
      if (!next || t < when || (t == when && timerrank(key) < timerrank(*next))) {
        next = &key;
        when = t;
      }
    }
    if (!next) break;
    // Copied because next points into due_, where the erase below removes that entry.
    std::string key = *next;
    now = when;
    const std::string_view k(key);
    const auto dot = k.find('.');
    Window* w = game.window(k.substr(0, dot));
    Control* t = w ? w->find(k.substr(dot + 1)) : nullptr;
    if (!t || game.timerrefusal(*t) != Refusal::None) {
      due_.erase(key);
      continue;
    }
    // Set before firing, so a changed() call during fire has the last word; due at 1000 with
    // interval 500 gives 1500.
    due_[key] = when + static_cast<std::uint64_t>(t->interval);
    fire(*w, *t);
    // The clock stays at this firing's time, short of until.
    if (game.waiting()) return false;
  }
  if (!game.ended) now = until;
  return true;
}

}  // namespace zen
