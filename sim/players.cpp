// The autoplayer's strategies. Each acts only through clicks and answers, and reads only what
// a script's `get` reads.
#include <algorithm>
#include <array>

#include "core/rng.h"
#include "desk/forward.h"
#include "sim/autoplay.h"
#include "yearend/yearend.h"

namespace zen::sim {

namespace {

// Never acts: the baseline.
class Idle : public Player {
 public:
  void act(Driver&) override {}
};

// Random clicks among the controls a player could reach, random scrolls and random answers.
// Every game has a save of its own, so the file commands are clicked like any other control;
// only 保存と終了, which ends the program without a question, is left out, and the questions
// that follow 保存する and ﾌｧｲﾙを閉じる are answered with staying in the game: a player who
// quits at random would end most games in their first months.
class Random : public Player {
 public:
  explicit Random(std::uint64_t seed) { rng_.seed(seed); }

  void act(Driver& d) override {
    if (rng_.Rnd() < 0.6) return;  // a player does not click on every tick
    Game& g = d.game;
    targets_.clear();
    for (Window* w : g.windows()) {
      for (Control& c : w->controls) {
        if (!(c.click || (c.kind == Kind::HScroll && c.change)) || c.kind == Kind::Timer) continue;
        if (w == &g.Form1 && c.name == "hoshuu") continue;
        if (g.refusal(*w, c) != Refusal::None) continue;
        targets_.push_back({w, &c});
      }
    }
    if (targets_.empty()) return;
    auto [w, c] = targets_[pick(targets_.size())];
    const std::string name = w->name + "." + c->key();
    if (c->kind == Kind::HScroll) {
      d.scroll(name, c->min + static_cast<int>(pick(static_cast<std::size_t>(c->max - c->min + 1))));
      return;
    }
    staying_ = w == &g.Form1 && (c->name == "datasave" || c->name == "owari");
    d.click(name);
    staying_ = false;
  }

  Answer answer(std::string_view, std::string_view, Buttons b) override {
    if (staying_ && b == Buttons::YesNo) return Answer::No;
    if (staying_ && b == Buttons::OkCancel) return Answer::Cancel;
    bool first = rng_.Rnd() < 0.5;
    switch (b) {
      case Buttons::Ok: return Answer::Ok;
      case Buttons::OkCancel: return first ? Answer::Ok : Answer::Cancel;
      case Buttons::YesNo: return first ? Answer::Yes : Answer::No;
    }
    return Answer::Ok;
  }

 private:
  std::size_t pick(std::size_t n) { return static_cast<std::size_t>(rng_.Rnd() * static_cast<double>(n)); }
  Rng rng_;
  std::vector<std::pair<Window*, Control*>> targets_;
  bool staying_ = false;  // the click on a file command is running: do not end the program
};

// Books forward dollar buys whenever the band and the deposit allow, and sells dollars when the
// yen run short. The deposit allows a booking when the yen cover it and the total left after it
// stays clear of the customers' 60 % check (deposits do not count in the total).
class Forward : public Player {
 public:
  void act(Driver& d) override {
    const GameState& s = d.game.s;
    if (s.yenheld < kDeposit && s.dollarheld > 105000) {
      d.click("Form1.allsale");
      return;
    }
    const double total = s.yenheld + s.dollarheld * s.ttbrate;
    if (s.ttsrate > 85 && s.ttsrate < 115 && s.yenheld >= kDeposit && total - kDeposit > 0.7 * s.principal) {
      // The band was checked above, so the booking window opens unless the desk is out of reach.
      if (!d.click("Form1.sakimono") || !d.game.yoyaku.visible) return;
      d.click("yoyaku.Option1(1)");
      d.port.answers.push_back(Answer::Ok);
      d.click("yoyaku.okok");
      d.click("yoyaku.Command1");
    }
  }
};

// Buys dollars after a run of rising ticks and sells after a run of falling ones; borrows at the
// start of a year; once the year's required profit is made in its last months, it locks it in.
class Trend : public Player {
 public:
  void act(Driver& d) override {
    const GameState& s = d.game.s;
    if (s.chartx == lastx_) return;  // one decision per tick
    lastx_ = s.chartx;
    if (s.ttsrate > last_) ++up_, down_ = 0;
    if (s.ttsrate < last_) ++down_, up_ = 0;
    last_ = s.ttsrate;

    if (s.year != borrowedyear_ && s.chartx <= 40) {
      borrowedyear_ = s.year;
      for (int i = 0; i < kLoans; ++i) {
        const double before = s.loan;
        d.port.answers.push_back(Answer::Ok);
        d.click("Form1.kariire");
        d.port.answers.clear();  // a refusal takes its own OK; drop the unused one
        if (s.loan == before) break;
      }
    }
    if (s.chartx > 4700 && yearprofit(s) >= requiredprofit(s)) {  // November and December
      if (s.dollarheld > 105000) d.click("Form1.allsale");
      return;
    }
    if (up_ >= kRun && s.yenheld >= s.ttsrate * 100000) {
      d.click("Form1.allbuy");
      up_ = 0;
    } else if (down_ >= kRun && s.dollarheld > 105000) {
      d.click("Form1.allsale");
      down_ = 0;
    }
  }

 private:
  static constexpr int kRun = 3;
  static constexpr int kLoans = 3;
  double lastx_ = -1, last_ = 0;
  int up_ = 0, down_ = 0, borrowedyear_ = 0;
};

// Books one forward dollar buy early in each year, so that it settles before the year end, and
// otherwise holds its yen. Where the fund is small (the highest levels) one contract's gain
// covers the year's required profit without taking the yen near 6000億円: such a player lives
// out the ten years.
class Steady : public Player {
 public:
  void act(Driver& d) override {
    const GameState& s = d.game.s;
    // Booked in months 1 to 5, a contract is due by the end of November.
    if (s.year == bookedyear_ || s.curmonth < 1 || s.curmonth > 5) return;
    if (!(s.ttsrate > 85 && s.ttsrate < 115) || s.yenheld < kDeposit) return;
    if (!d.click("Form1.sakimono") || !d.game.yoyaku.visible) return;
    d.click("yoyaku.Option1(1)");
    d.port.answers.push_back(Answer::Ok);
    d.click("yoyaku.okok");
    d.click("yoyaku.Command1");
    bookedyear_ = s.year;
  }

 private:
  int bookedyear_ = 0;
};

}  // namespace

const std::vector<std::string>& strategies() {
  static const std::vector<std::string> names = {"idle", "random", "forward", "trend", "expert"};
  return names;
}

bool strategylist(std::string_view text, std::vector<std::string>& out) {
  std::vector<std::string> names;
  for (;;) {
    const std::size_t comma = text.find(',');
    const std::string_view name = text.substr(0, comma);
    if (name == "all") {
      names.insert(names.end(), strategies().begin(), strategies().end());
    } else if (makeplayer(name, 0)) {
      names.emplace_back(name);
    } else {
      return false;
    }
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  out = std::move(names);
  return true;
}

std::unique_ptr<Player> makeplayer(std::string_view strategy, std::uint64_t seed) {
  if (strategy == "idle") return std::make_unique<Idle>();
  if (strategy == "random") return std::make_unique<Random>(seed);
  if (strategy == "forward") return std::make_unique<Forward>();
  if (strategy == "trend") return std::make_unique<Trend>();
  if (strategy == "steady") return std::make_unique<Steady>();
  return makeexpert(strategy);
}

}  // namespace zen::sim
