// Forward contracts: the contract line, opening the booking and list windows, the result setting,
// and the settlement that every tick runs first.
#include "desk/forward.h"

#include <cmath>

#include "core/game.h"
#include "core/numbers.h"

namespace zen {

namespace {

constexpr std::string_view kBuyEnd = "円/$のレートで買います。";
constexpr std::string_view kSellEnd = "円/$のレートで売ります。";

// Reads 1..9 half-width digits at `at`; moves `at` past them.
std::optional<int> digits(std::string_view s, std::size_t& at) {
  long long v = 0;
  std::size_t n = 0;
  while (at < s.size() && s[at] >= '0' && s[at] <= '9' && n < 10) {
    v = v * 10 + (s[at] - '0');
    ++at;
    ++n;
  }
  if (n == 0 || n > 9) return std::nullopt;
  return static_cast<int>(v);
}

bool takes(std::string_view s, std::size_t& at, std::string_view word) {
  if (s.substr(at, word.size()) != word) return false;
  at += word.size();
  return true;
}

}  // namespace

std::string contractline(int y, int m, double r, bool buy) {
  return std::to_string(y) + "年" + std::to_string(m) + "月に$１０億を" + numtext(r) +
         std::string(buy ? kBuyEnd : kSellEnd);
}

std::optional<DueDate> contractdue(std::string_view line) {
  std::size_t at = 0;
  auto y = digits(line, at);
  if (!y || !takes(line, at, "年")) return std::nullopt;
  auto m = digits(line, at);
  if (!m || !takes(line, at, "月") || *m < 1 || *m > 12) return std::nullopt;
  return DueDate{*y, *m};
}

bool contractsells(std::string_view line) { return line.find("売") != std::string_view::npos; }

std::optional<double> contractrate(std::string_view line) {
  std::size_t a = line.find("を");
  std::size_t b = line.find("円");
  if (a == std::string_view::npos || b == std::string_view::npos) return std::nullopt;
  a += std::string_view("を").size();
  if (b < a) return std::nullopt;
  double r;
  if (!parsenum(std::string(line.substr(a, b - a)), r)) return std::nullopt;
  return r;
}

Contract contractof(std::string line) {
  Contract c;
  c.due = contractdue(line);
  c.rate = contractrate(line);
  c.sells = contractsells(line);
  c.line = std::move(line);
  return c;
}

bool contractisdue(DueDate due, int year, int curmonth) {
  int y = year, m = curmonth;
  if (m == 0) {  // right after a year end: December of the year just closed
    y = year - 1;
    m = 12;
  }
  return due.year < y || (due.year == y && due.month <= m);
}

Task Form1::sakimono_Click() {
  GameState& s = g.s;
  // The forward price is a fixed fraction of the spot TTS, cut down to whole sen. The drawn
  // parameters always make it a fraction between 0 and 1; parameters set otherwise (by the
  // driver) that give no rate of this market, or none at all, stop forward dealing as a bad
  // market does, rather than book a contract at such a rate.
  const double r = s.fwdparama != 0 ? (s.fwdparama - s.fwdparamb) / s.fwdparama : 0;
  const double sell = Int(s.ttsrate * r * 100) / 100;
  if (!(s.ttsrate < 115 && s.ttsrate > 85) || !(sell >= 1 && sell + 2 <= 1000)) {
    co_await g.msgbox(Title{"取引不能"}, "為替の状態が悪いので、先物取引を停止しています。");
    co_return;
  }
  g.reseed();
  g.timeron(*Timer1, false);
  yoyaku& w = g.yoyaku;
  g.load(w);
  w.sakivalue[0]->caption = numtext(s.ttsrate);
  w.sakivalue[1]->caption = numtext(s.ttbrate);
  s.fwdsellrate = sell;
  s.fwdbuyrate = s.fwdsellrate + 2;
  w.sakivalue[2]->caption = numtext(s.fwdbuyrate);
  w.sakivalue[3]->caption = numtext(s.fwdsellrate);
  w.tuki[0]->caption = std::to_string(s.curmonth);
  enabled = false;
  g.show(w);
}

void Form1::Command1_Click() {
  enabled = false;
  g.show(g.yoyaku1ran);
  g.timeron(*Timer1, false);
}

void Form1::sakisaki_Click() {
  enabled = false;
  g.show(g.sakireslt);
}

void Game::addcontract(Contract c) {
  contracts_.push_back(std::move(c));
  s.contractcount = static_cast<int>(contracts_.size());
  // One line more at the end of the list, not the whole list again: a list of many contracts
  // would otherwise cost as much again for every booking.
  if (yoyaku1ran.List1) yoyaku1ran.List1->items.push_back(contracts_.back().line);
}

void Game::dropcontract() {
  if (contracts_.empty()) return listcontracts();
  contracts_.erase(contracts_.begin());
  s.contractcount = static_cast<int>(contracts_.size());
  std::vector<std::string>* items = yoyaku1ran.List1 ? &yoyaku1ran.List1->items : nullptr;
  if (items && items->size() == contracts_.size() + 1) items->erase(items->begin());
  else listcontracts();
}

void Game::setcontracts(std::vector<Contract> list) {
  contracts_ = std::move(list);
  listcontracts();
}

void Game::listcontracts() {
  s.contractcount = static_cast<int>(contracts_.size());
  if (!yoyaku1ran.List1) return;  // not built yet: its build lists them
  std::vector<std::string>& items = yoyaku1ran.List1->items;
  items.clear();
  for (const Contract& c : contracts_) items.push_back(c.line);
}

// Runs whole at once, unless the result is announced: then the box, and what follows it, wait
// in a coroutine of their own. Most ticks settle nothing and start none.
Task Game::fwdsettle() {
  if (contracts_.empty()) return {};
  const Contract& c = contracts_.front();

  // A head line that cannot be read (only an edited save file makes one) must neither stop the
  // market nor block every contract behind it: it goes, and its deposit comes back.
  auto dropdamaged = [&] {
    s.yenheld += kDeposit;
    dropcontract();
    showen();
  };

  if (!c.due) {
    dropdamaged();
    return {};
  }
  // Not only the due month itself: a contract that was still queued behind others when its
  // month ended is settled late rather than left to block the list for good.
  if (!contractisdue(*c.due, s.year, s.curmonth)) return {};
  if (!c.rate) {
    dropdamaged();
    return {};
  }

  // The boxes show the rates of the previous tick; the difference counts whole 10億円, rounded down.
  double d;
  if (c.sells)
    d = Int(((*c.rate - showntb) * kContractDollars * 0.9) / kContractDollars);
  else
    d = Int(((shownts - *c.rate) * kContractDollars * 0.8) / kContractDollars);

  double yen;
  std::string text;
  if (d > 0) {
    yen = s.yenheld + d * kResultUnit + kDeposit;
    text = numtext(10 * d) + "億円の差益を得ることができました。";
  } else {
    double e = Int(-d * 11 / 9);  // a loss is charged at 11/9
    yen = s.yenheld - e * kResultUnit + kDeposit;
    text = "-" + numtext(10 * e) + "億円の差損です。";
  }
  if (!std::isfinite(yen)) {  // an absurd rate in an edited line
    dropdamaged();
    return {};
  }
  s.yenheld = yen;
  if (s.fwdresultshow == kResultsAnnounced) return announcesettled(std::move(text));
  dropcontract();
  showen();
  return {};
}

Task Game::announcesettled(std::string text) {
  // The box lets other events run, a booking among them, which adds to the list: the contract
  // settled is still its head afterwards.
  co_await msgbox(Title{"先物取り引きの結果"}, text);
  dropcontract();
  showen();
}

}  // namespace zen
