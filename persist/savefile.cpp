// The save file's codec: lines, numbers in the file form, CP932 texts, and the range of each value.
#include "persist/savefile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <iterator>

#include "core/constants.h"
#include "core/numbers.h"
#include "desk/forward.h"
#include "persist/cp932.h"

namespace zen {
namespace {

constexpr int kFixedLines = 13;
constexpr int kReservedLine = 3;

// A number of the file: the plain decimal forms the writer produces (5, -5, 101.57, .5, -.5)
// with spaces around them, and the exponent form the same conversion falls back to for very
// small or very large magnitudes (-4.54747350886464E-13): a chart height a hair off zero or a
// residue of yen is written that way, and such a game must load again.
bool readnum(const std::string& line, double& out) {
  if (parsenum(line, out)) return true;
  std::size_t e = line.find_first_of("Ee");
  if (e == std::string::npos) return false;
  double mantissa;
  if (e == 0 || line[e - 1] == ' ' || !parsenum(line.substr(0, e), mantissa)) return false;
  std::size_t i = e + 1, end = line.size();
  while (end > i && line[end - 1] == ' ') --end;
  if (i < end && (line[i] == '+' || line[i] == '-')) ++i;
  if (i == end) return false;
  for (std::size_t k = i; k < end; ++k)
    if (line[k] < '0' || line[k] > '9') return false;
  std::size_t b = line.find_first_not_of(' ');
  return readdecimal(std::string_view(line).substr(b, end - b), out);
}

bool whole(double v) { return std::floor(v) == v; }

// Whether v has at most `decimals` decimals, as a rate cut with Int(x × 100) / 100 has when it
// is written with 15 significant digits and read back.
bool decimals(double v, int places) {
  const double scaled = v * std::pow(10.0, places);
  return std::fabs(scaled - std::nearbyint(scaled)) < 1e-6;
}

// The largest amount of yen a save may hold, 100兆円. Nothing in play comes near it: the goal is
// 6000億円, a game ends on the tick after its yen reach it, and the most a player can hold in
// dollars and sell at once is worth a few 兆円. Below it every amount is exact to the yen.
constexpr double kMoneyMax = 1e14;
// Rates stay near the band 60..130 that the ticks steer them back into; news moves them by a few
// yen at a time. Anything outside 1..1000 is no rate of this market (and one of 0 or below would
// divide by zero at the year end).
constexpr double kRateMin = 1, kRateMax = 1000;

// What is wrong with the value of a numbered line, or nothing. Each line takes the values that
// play can give it, so a file the game could never have written is refused whole rather than
// played on with arithmetic that breaks later.
const char* fault(int line, double v) {
  if (!std::isfinite(v)) return "not a finite number";
  switch (line) {
    case 1:
      // The level's money in the first year, then what a year end left; a total at or below 0
      // would make every year's required profit nothing, and no game that goes on has one.
      if (v <= 0 || v > kMoneyMax) return "total at the year's start not above 0 or out of range";
      break;
    case 2:
      if (!whole(v) || v < 0 || v > 4) return "level outside 0..4";
      break;
    case 4:
      // The money the customers entrusted: one of the five levels' amounts.
      if (std::find(std::begin(kLevelMoney), std::end(kLevelMoney), v) == std::end(kLevelMoney))
        return "principal not one of the levels' amounts";
      break;
    case 5:
      if (!whole(v) || v < 1 || v > 10) return "year outside 1..10";
      break;
    case 6:
    case 7:
      if (v < kRateMin || v > kRateMax || !decimals(v, 2)) return "rate not in 1..1000 with two decimals";
      break;
    case 8:
      if (std::fabs(v) > kMoneyMax) return "yen out of range";
      break;
    case 9:
      if (!whole(v) || std::fabs(v) > kMoneyMax) return "dollars not whole or out of range";
      break;
    case 10:
      if (!whole(v) || v < 0 || v > kChartW || std::fmod(v, 20) != 0) return "chart position not a multiple of 20 within the chart";
      break;
    case 11:
      // 0 in a new game, else the height of the last TTS point drawn.
      if (v < charty(kRateMax) || v > charty(kRateMin) || !decimals(v, 1))
        return "chart height out of range";
      break;
    case 12:
      if (!whole(v) || v < 0 || v > kMoneyMax) return "loan not a whole amount in range";
      break;
    case 13:
      if (!whole(v) || v < 0) return "contract count not a whole number of at least 0";
      break;
  }
  return nullptr;
}

// A rate as the game holds it: Int(x × 100) / 100 gives whole sen divided by 100, the double
// nearest to the two-decimal value.
double cents(double v) { return std::nearbyint(v * 100) / 100; }

// What is wrong with the pair of rates, or nothing. Every tick sets TTB to TTS − 2, cut to two
// decimals (Int(x × 100) / 100, so TTS 81.96 gives 79.95); a hand-made file may have done the
// subtraction exactly (79.96). A new game starts with 100.05 and 96.05 until its first tick.
// Between two ticks only news move TTS, by whole yen, and leave TTB as it was: such a pair is
// taken with TTB set as the next tick would set it from that TTS, which is how the game holds
// the pair once its market runs. Any other TTB (above TTS by more than news could make it, or
// far below it) is no rate of this game.
const char* spread(double tts, double& ttb) {
  auto follows = [&](double from) {
    return ttb == Int((from - 2) * 100) / 100 || ttb == cents(from - 2);
  };
  if (follows(tts) || (tts == 100.05 && ttb == 96.05)) return nullptr;
  // The most a few news can move TTS between two ticks, while a menu holds the market still.
  constexpr int kNewsReach = 30;
  for (int k = -kNewsReach; k <= kNewsReach; ++k) {
    const double before = cents(tts - k);
    if (before >= kRateMin && follows(before)) {
      ttb = Int((tts - 2) * 100) / 100;
      return ttb >= kRateMin ? nullptr : "TTB not TTS - 2";
    }
  }
  return "TTB not TTS - 2";
}

// What keeps an entry from being a contract line as the game writes it, or nothing: the due
// year (1..11, since a contract booked in the tenth year is due in the eleventh) and month,
// "に$１０億を", the rate in the game's number form with at most two decimals in the rates'
// range, and the end of a buy or of a sell. Anything else would settle as no contract does
// (a line without its date or rate is dropped with a deposit the player never paid back).
const char* notacontract(const std::string& line) {
  const Contract c = contractof(line);
  if (!c.due || c.due->year < 1 || c.due->year > 11) return "contract without a due date of years 1..11";
  if (!c.rate || *c.rate < kRateMin || *c.rate > kRateMax || cents(*c.rate) != *c.rate)
    return "contract rate not in 1..1000 with two decimals";
  for (bool buy : {true, false})
    if (line == contractline(c.due->year, c.due->month, *c.rate, buy)) return nullptr;
  return "not a contract line of the game";
}

// The numbers of lines 1 to 13 in file order; index 2, line 3, is the reserved text.
std::array<double, kFixedLines> numbers(const SaveData& d) {
  return {d.yearbase, static_cast<double>(d.level), 0, d.principal, static_cast<double>(d.year),
          d.ttsrate,  d.ttbrate, d.yenheld, d.dollarheld, d.chartx, d.ttsy, d.loan,
          static_cast<double>(d.contracts.size())};
}

// A text as the reader takes it: without leading spaces, and without one pair of double quotes
// around it.
std::string readtext(std::string_view line) {
  std::size_t b = line.find_first_not_of(' ');
  line = b == std::string_view::npos ? std::string_view{} : line.substr(b);
  if (line.size() >= 2 && line.front() == '"' && line.back() == '"') line = line.substr(1, line.size() - 2);
  return std::string(line);
}

// A text as the writer puts it. The game's own texts go out as they are; only a text that the
// reader would change (one kept from a hand-edited file, with leading spaces or quotes around
// it) is put in quotes, so it comes back exactly.
std::string writetext(const std::string& text) {
  bool altered = (!text.empty() && text.front() == ' ') ||
                 (text.size() >= 2 && text.front() == '"' && text.back() == '"');
  return altered ? "\"" + text + "\"" : text;
}

Decoded failure(int line, std::string why) {
  Decoded r;
  r.line = line;
  r.error = std::move(why);
  return r;
}

}  // namespace

std::optional<std::string> encode(const SaveData& d) {
  std::string out;
  const auto v = numbers(d);
  for (int line = 1; line <= kFixedLines; ++line) {
    if (line == kReservedLine) {
      if (d.reserved3.find('\n') != std::string::npos) return std::nullopt;
      out += writetext(d.reserved3);
    } else {
      double x = v[static_cast<std::size_t>(line - 1)];
      if (fault(line, x)) return std::nullopt;
      out += filenum(x);
    }
    out += "\r\n";
  }
  // CP932 rather than plain Shift-JIS: the game's texts use characters such as "－" that only
  // the Windows code page maps.
  for (const std::string& entry : d.contracts) {
    std::string bytes;
    if (!tocp932(entry, bytes) || bytes.find('\n') != std::string::npos) return std::nullopt;
    out += writetext(bytes);
    out += "\r\n";
  }
  if (out.size() > kSaveFileMax) return std::nullopt;  // the reader would refuse it
  return out;
}

Decoded decode(std::string_view bytes) {
  if (bytes.size() > kSaveFileMax) return failure(0, "larger than 1 MiB");
  // Lines end at LF, with or without a CR before it; the last line may lack its end.
  std::vector<std::string_view> lines;
  for (std::size_t b = 0; b < bytes.size();) {
    std::size_t e = bytes.find('\n', b);
    std::size_t next = e == std::string_view::npos ? bytes.size() : e + 1;
    if (e == std::string_view::npos) e = bytes.size();
    std::string_view l = bytes.substr(b, e - b);
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    lines.push_back(l);
    b = next;
  }
  if (lines.size() < kFixedLines) return failure(static_cast<int>(lines.size()) + 1, "the file ends early");

  std::array<double, kFixedLines> v{};
  SaveData d;
  for (int line = 1; line <= kFixedLines; ++line) {
    std::string_view text = lines[static_cast<std::size_t>(line - 1)];
    if (line == kReservedLine) {
      d.reserved3 = readtext(text);
      continue;
    }
    double x;
    if (!readnum(std::string(text), x)) return failure(line, "not a number");
    // Taken as the writer will write it again: digits past the fifteenth that a hand-edited file
    // may carry would otherwise pass the checks here and fail them once saved. The rates are
    // taken in whole sen below instead.
    if (line != 6 && line != 7 && std::isfinite(x) && !readnum(filenum(x), x)) return failure(line, "not a number");
    if (const char* why = fault(line, x)) return failure(line, why);
    v[static_cast<std::size_t>(line - 1)] = x;
  }
  // The rates as the game holds them, whole sen: what is within a hair of two decimals is
  // that value exactly.
  v[5] = cents(v[5]);
  v[6] = cents(v[6]);
  // The level is one of 0..4 by now (line 2).
  if (v[3] != kLevelMoney[static_cast<std::size_t>(v[1])]) return failure(4, "principal not the level's money");
  if (const char* why = spread(v[5], v[6])) return failure(7, why);
  d.yearbase = v[0];
  d.level = static_cast<int>(v[1]);
  d.principal = v[3];
  d.year = static_cast<int>(v[4]);
  d.ttsrate = v[5];
  d.ttbrate = v[6];
  d.yenheld = v[7];
  d.dollarheld = v[8];
  d.chartx = v[9];
  d.ttsy = v[10];
  d.loan = v[11];
  // Compared as a double: a count too large for any integer type simply finds too few lines.
  const double count = v[12];
  const std::size_t available = lines.size() - kFixedLines;
  if (count > static_cast<double>(available))
    return failure(kFixedLines + static_cast<int>(available) + 1, "the file ends before its last contract");
  const auto n = static_cast<std::size_t>(count);
  for (std::size_t i = 0; i < n; ++i) {
    std::string entry;
    if (!fromcp932(readtext(lines[kFixedLines + i]), entry))
      return failure(kFixedLines + static_cast<int>(i) + 1, "not CP932 text");
    if (const char* why = notacontract(entry)) return failure(kFixedLines + static_cast<int>(i) + 1, why);
    d.contracts.push_back(std::move(entry));
  }
  // Lines after the last contract are not part of the game; they are ignored, as a reader
  // that stops after its count would.
  // Whatever loads must save: a file near the size limit can grow when it is written again in
  // the writer's form (CR LF, a space around each number), and a game that could never be saved
  // again is no game to start.
  if (!encode(d)) return failure(0, "too large to be saved again");
  Decoded r;
  r.data = std::move(d);
  return r;
}

}  // namespace zen
