// The expert: the strongest play written so far, acting only through clicks and answers and
// reading only what a player sees — the rate boxes and the arrow, the chart, the money labels,
// the year, the news line, the booking window's prices, the shop's words and the message boxes.
// Its variants each leave one mechanism out, to show what that mechanism is worth.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <string>

#include "core/constants.h"
#include "core/game.h"
#include "core/numbers.h"
#include "desk/forward.h"
#include "sim/autoplay.h"
#include "ui/money.h"

namespace zen::sim {

namespace {

constexpr double kMonth = kChartW / 12;  // chart units of a month
constexpr double kYear = kChartW;        // chart units of a year
constexpr double kTick = 20;

// Reads a number written by the game's plain number-to-text form at `at`; moves `at` past it.
bool readnumber(std::string_view s, std::size_t& at, double& v) {
  std::size_t b = at;
  if (at < s.size() && s[at] == '-') ++at;
  std::size_t digits = at;
  while (at < s.size() && ((s[at] >= '0' && s[at] <= '9') || s[at] == '.')) ++at;
  if (at == digits) {
    at = b;
    return false;
  }
  v = std::strtod(std::string(s.substr(b, at - b)).c_str(), nullptr);
  return true;
}

bool startswith(std::string_view s, std::size_t at, std::string_view w) { return s.substr(at, w.size()) == w; }

// An amount in the money notation of the holdings labels: "￥1兆2345億6789万1234", "＄5000".
double readmoney(std::string_view s) {
  std::size_t at = 0;
  for (std::string_view sign : {"￥", "＄"})
    if (startswith(s, 0, sign)) at = sign.size();
  double total = 0, v = 0;
  while (at < s.size() && readnumber(s, at, v)) {
    double unit = 1;
    for (const MoneyUnit& u : kMoneyUnits)
      if (startswith(s, at, u.word)) {
        unit = u.value;
        at += u.word.size();
        break;
      }
    total += v * unit;
  }
  return total;
}

// The first number in a text, or `fallback`.
double firstnumber(std::string_view s, double fallback) {
  for (std::size_t at = 0; at < s.size(); ++at) {
    double v;
    std::size_t k = at;
    if (readnumber(s, k, v)) return v;
  }
  return fallback;
}

// What the player sees on the main window after a tick.
struct View {
  double tts = 0, ttb = 0;      // the rate boxes
  bool up = true;               // the arrow
  double yen = 0, dollars = 0;  // the holdings labels
  double total = 0;             // 円換算時の総額
  int year = 0;                 // 1年目 ...
  double x = 0;                 // where the chart's pen stands: 20 a tick, 0 just after a year end
  std::string news;             // the news line
};

bool look(Game& g, View& v) {
  Window* f = g.window("Form1");
  if (!f) return false;
  if (!parsenum(f->ctl("tts").caption, v.tts) || !parsenum(f->ctl("ttb").caption, v.ttb)) return false;
  v.up = f->ctl("yaji").picture != "shitayajirushi";
  v.yen = readmoney(f->ctl("enhyouji").caption);
  v.dollars = readmoney(f->ctl("doruhyouji").caption);
  v.total = readmoney(f->ctl("ttlmoney").caption);
  v.year = static_cast<int>(firstnumber(f->ctl("nenhyouji").caption, 0));
  v.news = f->ctl("keijiban").caption;
  // The chart's last stroke is the tick's vertical bar between TTS and TTB, at chartx.
  const std::vector<DrawOp>& ops = f->ctl("Picture1").drawing;
  v.x = 0;
  if (!ops.empty() && ops.back().type == DrawOp::Line && ops.back().x1 == ops.back().x2 && ops.back().color == 1)
    v.x = ops.back().x1;
  return true;
}

// A forward contract as the player noted it when booking.
struct Contract {
  int year, month;  // due
  double rate;
  bool buy;
};

}  // namespace

// Which mechanisms the expert uses; each variant turns one off.
struct ExpertOptions {
  bool push = true;     // a small deal on every tick turns the market upward
  bool forward = true;  // forward contracts, both sides
  bool loans = true;    // loans within the limits
  bool spot = true;     // holding dollars while the rate rises
  bool lock = true;     // locking in the required profit before the year end
  bool tips = true;     // the information shop
};

class Expert : public Player {
 public:
  explicit Expert(ExpertOptions o) : o_(o) {}

  void act(Driver& d) override {
    d_ = &d;
    View v;
    if (!look(d.game, v)) return;
    if (!started_) begin(v);
    if (v.year != year_) newyear(v);
    learn(v);
    v_ = v;
    dealt_ = false;

    nx_ = v.x;  // where the next tick starts
    january_ = nx_ > 0 && nx_ < kMonth;
    december_ = nx_ > kYear * 11 / 12;
    month_ = v.x > 0 ? static_cast<int>((v.x - kTick) / kMonth) + 1 : 0;

    yearend();
    if (!locked_) {
      if (o_.tips) tips();
      if (o_.forward) forwards();
      if (o_.spot) spot();
      if (pushing() && wantup()) nudge();
    }
    lasttts_ = v.tts;
    lastup_ = v.up;
    lastnews_ = v.news;
    lastx_ = v.x;
    nudged_ = dealt_;
  }

  Answer answer(std::string_view title, std::string_view text, Buttons b) override {
    if (title == "資金借入") {
      if (text.find("ご返済") != std::string_view::npos) loandue_ = firstnumber(text, 0) * kOku;
      if (text.find("貸出し") != std::string_view::npos) loanrefused_ = true;
    } else if (title == "先物取り引きの結果") {
      if (!contracts_.empty()) contracts_.pop_front();
    } else if (text == "毎度ありぃ。") {
      paid_ = true;
    }
    return b == Buttons::YesNo ? Answer::Yes : Answer::Ok;
  }

 private:
  // --- what the expert knows -------------------------------------------------------------

  void begin(const View& v) {
    started_ = true;
    principal_ = v.total;
    yearbase_ = v.total;
    year_ = v.year;
    level_ = 0;  // the level whose money is nearest to the principal (a tie to the harder)
    for (int i = 1; i < 5; ++i)
      if (std::fabs(principal_ - kLevelMoney[i]) <= std::fabs(principal_ - kLevelMoney[level_])) level_ = i;
    // Have every forward settlement announced, so the list of pending contracts can be followed.
    click("Form1.opt");
    click("Form1.sakisaki");
    click("sakireslt.Option1(1)");
    click("sakireslt.Command1");
  }

  void newyear(const View& v) {
    // The year end took the new base before it collected the loan, so the base is what is held
    // now plus what was repaid.
    yearbase_ = v.total + loandue_;
    loandue_ = 0;
    loanrefused_ = false;
    locked_ = false;
    year_ = v.year;
  }

  // Learns how often the market turns of itself, from ticks that nothing else steered: not in
  // December or January, no news, inside the band, no tip of ours in force.
  void learn(const View& v) {
    const bool news = v.news != lastnews_ || std::abs(v.tts - lasttts_) > 2.01;
    const bool plain = lasttts_ > 0 && lastx_ >= kMonth && lastx_ <= kYear * 11 / 12 && !news &&
                       lasttts_ - 2 > 60.5 && lasttts_ - 2 < 129.5 && tip_ == Tip::None && v.x == lastx_ + kTick;
    if (plain) {
      const bool before = nudged_ ? true : lastup_;
      turns_ += v.up != before;
      seen_ += 1;
    }
  }
  double flipodds() const { return (turns_ + 1.0) / (seen_ + 4.0); }
  // A push leaves the market rising with the odds that it does not turn of itself; it is worth
  // its deals only when that is well above even.
  bool pushing() const { return o_.push && 1 - 2 * flipodds() > 0.25; }
  // A tip's rally turns down on a tick with the odds of one of the two chances of normal trading
  // (1 in 20 the other): it must be clearly the rarer turn for a rally to run.
  bool rallies() const { return (flipodds() - 0.05) / 0.9 < 0.3; }
  double required() const { return yearbase_ * (year_ / 1000.0); }

  // --- acting ----------------------------------------------------------------------------

  bool click(const std::string& what) { return d_->click(what); }
  View now() {
    View v;
    look(d_->game, v);
    return v;
  }
  bool deal(const std::string& what) {
    const View before = now();
    click(what);
    const View after = now();
    const bool done = after.yen != before.yen || after.dollars != before.dollars;
    dealt_ = dealt_ || done;
    return done;
  }
  void sellall() {
    if (now().dollars > 105000) deal("Form1.allsale");
  }
  void buyall() {
    View v = now();
    if (v.yen > v.tts * 100000) deal("Form1.allbuy");
  }
  int borrow(int most) {
    int n = 0;
    while (n < most && !loanrefused_) {
      const double before = loandue_;
      click("Form1.kariire");
      if (loandue_ == before) loanrefused_ = true;
      else ++n;
    }
    return n;
  }

  // Before the year end: keep what the year has made, and borrow to meet the required profit if
  // nothing else can.
  void yearend() {
    if (nx_ < kYear - kMonth * 1.5) return;
    View v = now();
    const double profit = v.total - yearbase_;
    if (o_.lock && profit >= required() * 1.2 + kOku && !duebefore(v.year + 1, 1)) {
      sellall();
      locked_ = true;
      return;
    }
    // On the last ticks, loans raise the yen held and so the year's profit; they cost 20 % next
    // year, which beats being fired.
    if (o_.loans && nx_ >= kYear - kTick && profit < required()) {
      sellall();  // the limit is a share of the yen held
      while (!loanrefused_ && now().total - yearbase_ < required()) borrow(1);
    }
  }

  // Whether a contract falls due before the given year and month.
  bool duebefore(int year, int month) const {
    for (const Contract& c : contracts_)
      if (c.year < year || (c.year == year && c.month < month)) return true;
    return false;
  }
  bool buyspending() const {
    for (const Contract& c : contracts_)
      if (c.buy) return true;
    return false;
  }
  bool sellspending() const {
    for (const Contract& c : contracts_)
      if (!c.buy) return true;
    return false;
  }

  // The information shop. At the easiest level every tip is genuine, and a genuine tip turns the
  // market: until dollars are bought it runs down whenever TTS is above the tip's selling rate;
  // once they are bought it runs up until TTB is 10 above the tip's buying rate. Above it, the
  // expert pays only when TTS is already at or below the buying rate, so that the tip's rally
  // starts at once.
  void tips() {
    View v = now();
    if (tip_ == Tip::Rally) {
      // The tip ends on the first tick that sees TTB above its buying rate + 10, and that tick
      // still runs up; two falls in a row mean it has ended some other way.
      downs_ = v.up ? 0 : downs_ + 1;
      if (ending_ || downs_ >= 2 || december_) {
        sellall();
        tip_ = Tip::None;
      }
      ending_ = v.ttb > tipx_ + 10;
      return;
    }
    if (tip_ == Tip::Fall) {
      // Until dollars are bought the market runs down and nothing turns it of itself; at the
      // tip's buying rate the expert buys and the rally starts.
      if (v.tts <= tipx_) {
        deal("Form1.allbuy");
        startrally();
      }
      if (december_ || january_) tip_ = Tip::None;
      return;
    }
    if (december_ || nx_ > kYear - kMonth * 2 || nx_ < kMonth) return;
    if (v.dollars <= 1000000 + 5000) return;  // the price is $100万, and more than that must be held
    click("Form1.buyinfo");
    Window* shop = d_->game.window("jouhoya");
    if (!shop || !shop->visible) return;
    const double x = firstnumber(shop->ctl("Label1", 2).caption, 0);
    const double y = firstnumber(shop->ctl("Label1", 3).caption, 0);
    const bool certain = level_ == 0;
    const bool rally = v.tts <= x - 1 && rallies();
    const bool fall = certain && v.tts > y + 1 && x > 88 && rallies();
    if (!(rally || fall) || (!certain && !rally)) {
      click("jouhoya.Command2");
      return;
    }
    paid_ = false;
    click("jouhoya.Command1");
    if (!paid_) return;
    tipx_ = x;
    tipy_ = y;
    if (rally) {
      // Any purchase sets the tip running, even one that buys nothing because the yen are spent.
      deal("Form1.allbuy");
      if (certain) startrally();
      else tip_ = Tip::None;  // above the easiest level, play on as if it were false
    } else {
      sellall();  // keeps the tip: only a fixed-amount sale ends it
      tip_ = Tip::Fall;
    }
  }

  void startrally() {
    tip_ = Tip::Rally;
    ending_ = false;
    downs_ = 0;
  }

  // Forward contracts: bought when the price is well below where the rate is expected at
  // settlement, sold when well above; as many as the customers' check allows after the losses
  // a bad turn of the market would bring.
  void forwards() {
    View v = now();
    if (!(v.tts > 85 && v.tts < 115) || month_ == 0 || december_ || tip_ != Tip::None) return;
    if (lastbooked_ == v.year * 100 + month_) return;  // once a month is enough to see the prices
    // Where the rate is expected in six months: driven up towards the top of the band, or, left to
    // itself, part of the way back to the middle.
    double expect = pushing() ? std::min(122.0, v.tts + 15) : 100 + 0.4 * (v.tts - 100);
    // December runs down whatever is done: a contract due in December, or in January right after
    // it, settles low.
    if (month_ == 6 || month_ == 7) return;
    const double adverse = pushing() ? 8 : 22;
    const double perloss = std::ceil(11.0 / 9 * 0.8 * adverse) * 10 * kOku;

    click("Form1.sakimono");
    Window* w = d_->game.window("yoyaku");
    if (!w || !w->visible) return;
    lastbooked_ = v.year * 100 + month_;
    double buyrate = 0, sellrate = 0;
    parsenum(w->ctl("sakivalue", 2).caption, buyrate);
    parsenum(w->ctl("sakivalue", 3).caption, sellrate);
    const double buyvalue = 0.8 * (expect - buyrate);
    const double sellvalue = pushing() ? -1 : 0.9 * (sellrate - (expect - 2));
    const bool buy = buyvalue >= sellvalue;
    const double value = std::max(buyvalue, sellvalue);
    // Left to itself the rate wanders some 20 yen in half a year: a contract must be worth a
    // good part of that to be worth its risk.
    const double least = pushing() ? kMinValue : 2.5 * kMinValue;
    if (value < least || (buy && sellspending()) || (!buy && buyspending())) {
      click("yoyaku.Command1");
      return;
    }
    int m = month_ + 6, y = v.year;
    if (m > 12) m -= 12, ++y;
    // Borrowing pays for itself when the contracts it allows are worth more than its 20 %.
    if (o_.loans && pushing() && value >= 2 * kMinValue && !loanrefused_ && (y == v.year || month_ < 9)) {
      click("yoyaku.Command1");
      borrow(12);
      click("Form1.sakimono");
      if (!w->visible) return;
    }
    click(buy ? "yoyaku.Option1(1)" : "yoyaku.Option1(0)");
    View b = now();
    // What a bad turn could cost on the contracts already booked and on the new ones must leave
    // the total clear of the customers' check; and no more are booked than the goal needs.
    const double floor = principal_ * 0.63 + kOku;
    const double atrisk = static_cast<double>(contracts_.size()) * perloss;
    // The loan comes off the total at the year end, and the customers look then too.
    int n = static_cast<int>(std::floor((b.total - loandue_ - floor - atrisk) / (perloss + kDeposit)));
    n = std::min(n, static_cast<int>(b.yen / kDeposit));
    const double gain = value * 10 * kOku;
    const double missing = kGoal - b.total - static_cast<double>(contracts_.size()) * (gain + kDeposit);
    n = std::min(n, static_cast<int>(std::ceil(std::max(0.0, missing) * 1.5 / gain)));
    // The deposits of contracts that run over the year end are out of the year's total.
    if (y > v.year) n = std::min(n, static_cast<int>(std::floor((b.total - yearbase_ - required() - kOku) / kDeposit)));
    // Contracts due in one month settle one a tick; those left over run into the next month.
    int due = 0;
    for (const Contract& c : contracts_) due += c.year == y && c.month == m;
    n = std::min(n, kPerMonth - due);
    for (int i = 0; i < n; ++i) {
      if (now().yen < kDeposit) break;
      click("yoyaku.okok");
      contracts_.push_back({y, m, buy ? buyrate : sellrate, buy});
    }
    click("yoyaku.Command1");
  }

  // Dollars while the rate is expected to rise, yen otherwise. Driving the market up, the expert
  // buys low in the band and sells near its top; left to itself, it follows the arrow while the
  // market's runs are long enough to pay for the spread.
  void spot() {
    if (tip_ != Tip::None) return;
    View v = now();
    const bool held = v.dollars * v.ttb > 0.5 * v.total;
    bool hold;
    if (december_) hold = false;
    else if (january_) hold = v.tts < kSpotTop;
    else if (pushing()) hold = held ? v.tts < kPushTop : v.tts < kPushEntry;
    else hold = v.up && 1 / flipodds() - 3 > 0.5 && v.tts < kSpotTop;
    if (hold && !held) buyall();
    if (!hold && held) sellall();
  }

  // Driving the market up pays while dollars are held or forward buys wait for settlement.
  bool wantup() const {
    if (december_ || january_ || tip_ != Tip::None) return false;
    return buyspending() || (o_.spot && v_.dollars * v_.ttb > 0.5 * v_.total && v_.tts < kPushTop);
  }

  // One small deal: every completed deal turns the market upward for the next tick. With dollars
  // held it sells $10万 and buys them back on the next tick, so the holding stays as it was.
  void nudge() {
    if (dealt_) return;
    View v = now();
    if (v.dollars >= 100000 + 5000 && (sold_ == false || v.yen < v.tts * 100000)) {
      if (deal("Form1.sale(4)")) sold_ = true;
    } else if (v.yen >= v.tts * 100000) {
      if (deal("Form1.buy(4)")) sold_ = false;
    }
  }

  static constexpr int kPerMonth = 20;
  static constexpr double kMinValue = 4;   // yen a contract must be expected to make
  static constexpr double kPushTop = 119;  // above it, interventions take back what a push gives
  static constexpr double kPushEntry = 112;
  static constexpr double kSpotTop = 124;

  enum class Tip { None, Fall, Rally };

  ExpertOptions o_;
  Driver* d_ = nullptr;
  View v_;
  bool started_ = false, locked_ = false, loanrefused_ = false, dealt_ = false, nudged_ = false,
       sold_ = false, paid_ = false, ending_ = false, lastup_ = true, january_ = false, december_ = false;
  double principal_ = 0, yearbase_ = 0, loandue_ = 0, lasttts_ = 0, lastx_ = 0, nx_ = 0;
  double tipx_ = 0, tipy_ = 0;
  int year_ = 0, level_ = 0, month_ = 0, lastbooked_ = 0, turns_ = 0, seen_ = 0, downs_ = 0;
  Tip tip_ = Tip::None;
  std::string lastnews_;
  std::deque<Contract> contracts_;
};

const std::vector<std::string>& expertvariants() {
  static const std::vector<std::string> names = {"expert-nopush", "expert-noforward", "expert-noloans",
                                                 "expert-nospot", "expert-nolock",    "expert-notips"};
  return names;
}

// "expert", or "expert" followed by one or more "-noMECHANISM".
std::unique_ptr<Player> makeexpert(std::string_view name) {
  if (name.substr(0, 6) != "expert") return nullptr;
  ExpertOptions o;
  name.remove_prefix(6);
  const std::pair<std::string_view, bool ExpertOptions::*> flags[] = {
      {"-nopush", &ExpertOptions::push},   {"-noforward", &ExpertOptions::forward},
      {"-noloans", &ExpertOptions::loans}, {"-nospot", &ExpertOptions::spot},
      {"-nolock", &ExpertOptions::lock},   {"-notips", &ExpertOptions::tips}};
  while (!name.empty()) {
    bool known = false;
    for (auto [word, flag] : flags)
      if (name.substr(0, word.size()) == word) {
        o.*flag = false;
        name.remove_prefix(word.size());
        known = true;
      }
    if (!known) return nullptr;
  }
  return std::make_unique<Expert>(o);
}

}  // namespace zen::sim
