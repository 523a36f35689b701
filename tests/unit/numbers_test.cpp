// The two number-to-text conversions and the save file's number reader.
#include "core/numbers.h"

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale>
#include <random>
#include <string>

namespace zen {
namespace {

struct NumCase {
  double v;
  const char* plain;
  const char* file;
};

TEST(Numbers, PlainAndFileForms) {
  const NumCase cases[] = {
      {100.05, "100.05", " 100.05 "},
      {96.1, "96.1", " 96.1 "},
      {72, "72", " 72 "},
      {2, "2", " 2 "},
      {101.57, "101.57", " 101.57 "},
      {-1500000, "-1500000", "-1500000 "},
      {0.5, "0.5", " .5 "},
      {-0.5, "-0.5", "-.5 "},
      {0, "0", " 0 "},
      {-0.0, "0", " 0 "},
      {std::nextafter(811.0, 812.0), "811", " 811 "},  // 811.0000000000001, as rate products land
      {600000000000, "600000000000", " 600000000000 "},
      {123456789012345678.0, "1.23456789012346E+17", " 1.23456789012346E+17 "},
      {1.0 / 3, "0.333333333333333", " .333333333333333 "},
      {811.5, "811.5", " 811.5 "},
      // Halfway between two 15-digit texts: rounded to even, as printf rounds.
      {123456789012345.5, "123456789012346", " 123456789012346 "},
      {123456789012344.5, "123456789012344", " 123456789012344 "},
      {1234567890123445.0, "1.23456789012344E+15", " 1.23456789012344E+15 "},
      // Hundredths, and where they no longer fit in fifteen digits.
      {0.05, "0.05", " .05 "},
      {-0.1, "-0.1", "-.1 "},
      {9999999999999.99, "9999999999999.99", " 9999999999999.99 "},
      {12345678901234.56, "12345678901234.6", " 12345678901234.6 "},
      // Where the exponent starts, on both sides.
      {1e15, "1E+15", " 1E+15 "},
      {999999999999999, "999999999999999", " 999999999999999 "},
      {0.0001, "0.0001", " .0001 "},
      {-0.00001, "-1E-05", "-1E-05 "},
      {5e-324, "4.94065645841247E-324", " 4.94065645841247E-324 "},
      {-1.7976931348623157e308, "-1.79769313486232E+308", "-1.79769313486232E+308 "},
  };
  for (const NumCase& c : cases) {
    EXPECT_EQ(numtext(c.v), c.plain) << c.v;
    EXPECT_EQ(filenum(c.v), c.file) << c.v;
  }
}

TEST(Numbers, IntIsTheFloor) {
  EXPECT_EQ(Int(-0.5), -1);
  EXPECT_EQ(Int(2.99), 2);
  EXPECT_EQ(Int(-3), -3);
}

TEST(Numbers, ReadsWhatTheFileHolds) {
  struct {
    const char* text;
    bool ok;
    double v;
  } cases[] = {
      {" 5 ", true, 5},       {"-5 ", true, -5},       {" 101.57 ", true, 101.57}, {" .5 ", true, 0.5},
      {"-.5 ", true, -0.5},   {"7", true, 7},          {"", false, 0},             {"   ", false, 0},
      {"abc", false, 0},      {" 5x ", false, 0},      {"1e5", false, 0},          {"0x10", false, 0},
      {"inf", false, 0},      {"nan", false, 0},       {"-", false, 0},            {".", false, 0},
      {"1.2.3", false, 0},    {"1e999", false, 0},         {"+5", true, 5},          {"5.", true, 5},
      {"-0", true, 0},        {"0.000000000000000000000000000000000000000000000000001", true, 1e-51},
  };
  for (auto& c : cases) {
    double v = -12345;
    EXPECT_EQ(parsenum(c.text, v), c.ok) << '"' << c.text << '"';
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.v) << c.text;
    }
  }
  double v;
  EXPECT_FALSE(parsenum(std::string(400, '9'), v)) << "overflows to infinity";
  EXPECT_FALSE(parsenum("0." + std::string(400, '0') + "1", v)) << "underflows to zero";
  EXPECT_TRUE(parsenum("0." + std::string(400, '0'), v));
}

TEST(Numbers, ReadsTheExponentForm) {
  struct {
    const char* text;
    bool ok;
    double v;
  } cases[] = {
      {"-4.54747350886464E-13", true, -4.54747350886464e-13},
      {"1.23456789012346E+17", true, 1.23456789012346e17},
      {"+2.5E3", true, 2500},
      {".5E1", true, 5},
      {"5.E-1", true, 0.5},
      {"4.94065645841247E-324", true, 5e-324},  // the smallest double the writer can write
      {"1.79769313486232E+308", false, 0},      // rounded up past the largest double
      {"1E-400", false, 0},
      {"0E-400", true, 0},
  };
  for (auto& c : cases) {
    double v = -12345;
    EXPECT_EQ(readdecimal(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.v) << c.text;
    }
  }
}

}  // namespace
}  // namespace zen

namespace zen {
namespace {

// The plain form by its definition: printf's %.15G in the C locale, which the tests run in.
std::string printfform(double v) {
  if (v == 0) return "0";
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.15G", v);
  return buf;
}

#if defined(__cpp_lib_to_chars)
// The earlier writer, on standard libraries that convert doubles with std::to_chars: the shortest
// fixed form where it has at most 15 digits, otherwise 15 digits rounded.
std::string tocharsform(double v) {
  if (v == 0) return "0";
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  char buf[48];
  const double a = std::fabs(v);
  if (a >= 1e-4 && a < 1e15) {
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    int digits = 0;
    bool started = false;
    for (const char* p = buf; p < r.ptr; ++p) {
      if (*p < '0' || *p > '9') continue;
      started = started || *p != '0';
      if (started) ++digits;
    }
    if (digits <= 15) return std::string(buf, r.ptr);
  }
  std::string s(buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15).ptr);
  if (auto e = s.find('e'); e != std::string::npos) s[e] = 'E';
  return s;
}
#endif

// Writes v, compares the text with the earlier writer where it builds (and with printf for every
// sixteenth value), with printf alone elsewhere, and reads it back: the reader must give what
// strtod gives for the same text. Stops at the first value that differs, so that a fault shows
// once and not a million times.
class SameTexts {
 public:
  bool operator()(double v) {
    ++count_;
    const std::string text = numtext(v);
#if defined(__cpp_lib_to_chars)
    const std::string want = count_ % 16 == 0 ? printfform(v) : tocharsform(v);
#else
    const std::string want = printfform(v);
#endif
    if (text != want) {
      ADD_FAILURE() << std::hexfloat << v << " is written " << text << ", not " << want;
      return false;
    }
    if (!std::isfinite(v)) return true;
    double back = 0;
    const bool plain = text.find('E') == std::string::npos;
    const bool read = plain ? parsenum(filenum(v), back) : readdecimal(text, back);
    const double wantback = std::strtod(want.c_str(), nullptr);
    if (read != (std::isfinite(wantback) && !(wantback == 0 && v != 0)) || (read && back != wantback)) {
      ADD_FAILURE() << text << " is read " << (read ? "as " + printfform(back) : "as no number");
      return false;
    }
    return true;
  }
  long count() const { return count_; }

 private:
  long count_ = 0;
};

double frombits(std::uint64_t bits) {
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

// Thirty million values in four groups, each its own test so that they run side by side.

// Any double at all: every exponent, subnormals, infinities and NaNs.
TEST(NumbersAgainstPrintf, AnyBitPattern) {
  std::mt19937_64 rng(1);
  SameTexts same;
  for (double v : {5e-324, -5e-324, 2.2250738585072014e-308, 1.7976931348623157e308,
                   std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
    ASSERT_TRUE(same(v));
  while (same.count() < 8'000'000)
    if (!same(frombits(rng()))) break;
}

// What the game computes: rates with two decimals, their products with dollar amounts, whole
// yen, sums and differences of them, shares and the chart's heights.
TEST(NumbersAgainstPrintf, ValuesOfTheGame) {
  std::mt19937_64 rng(2);
  std::uniform_int_distribution<int> cents(5000, 30000);
  std::uniform_int_distribution<long long> dollars(0, 10'000'000'000LL);
  std::uniform_int_distribution<long long> yen(-1'000'000'000'000LL, 10'000'000'000'000LL);
  SameTexts same;
  while (same.count() < 8'000'000) {
    const double rate = cents(rng) / 100.0;
    const double amount = static_cast<double>(dollars(rng) / 100000 * 100000);
    const double money = static_cast<double>(yen(rng));
    const double chart = (rate - 72) * 20;
    if (!same(rate) || !same(rate * amount) || !same(money + rate * amount) || !same(money - rate * 1e9) ||
        !same(money / 6e11) || !same(chart) || !same(rate * 1.02 - 2) || !same(money * 0.001))
      break;
  }
}

// Halfway cases: numbers whose exact value needs one digit more than fifteen and ends in 5,
// which printf rounds to even, and whole numbers of sixteen and seventeen digits.
TEST(NumbersAgainstPrintf, HalfwayAndLongNumbers) {
  std::mt19937_64 rng(3);
  std::uniform_int_distribution<long long> fifteen(100'000'000'000'000LL, 999'999'999'999'999LL);
  std::uniform_int_distribution<long long> seventeen(1'000'000'000'000'000LL, 99'999'999'999'999'999LL);
  SameTexts same;
  while (same.count() < 6'000'000) {
    const long long n = fifteen(rng);
    const double whole = static_cast<double>(n);
    if (!same(whole + 0.5) || !same(-(whole + 0.5)) || !same(whole / 4 + 0.125) ||
        !same(static_cast<double>(n * 10 + 5)) || !same(static_cast<double>(seventeen(rng))) ||
        !same(static_cast<double>(n) / 1e20))
      break;
  }
}

// Short decimals of one to seventeen digits at every scale from 1E-12 to 1E+22, and the doubles
// a few steps either side of each power of ten, where the form changes.
TEST(NumbersAgainstPrintf, DecimalsAndPowersOfTen) {
  std::mt19937_64 rng(4);
  SameTexts same;
  for (int e = -12; e <= 22; ++e) {
    const double p = std::pow(10.0, e);
    double up = p, down = p;
    for (int k = 0; k < 2000; ++k) {
      if (!same(up) || !same(down) || !same(-up)) return;
      up = std::nextafter(up, HUGE_VAL);
      down = std::nextafter(down, 0.0);
    }
  }
  std::uniform_int_distribution<int> digits(1, 17), scale(-12, 22);
  char buf[48];
  while (same.count() < 8'000'000) {
    const int d = digits(rng);
    const std::uint64_t limit = static_cast<std::uint64_t>(std::pow(10.0, d));
    std::snprintf(buf, sizeof buf, "%lluE%d", static_cast<unsigned long long>(rng() % limit), scale(rng) - d);
    const double v = std::strtod(buf, nullptr);
    if (!same(v) || !same(std::nextafter(v, HUGE_VAL))) break;
  }
}

// Qt sets the process locale from the desktop, and a front end may set C++'s global locale; a
// decimal comma must never reach the texts nor stop the reader. tools/deps provides de_DE.UTF-8.
TEST(Numbers, IgnoreTheProcessLocale) {
  const char* saved = std::setlocale(LC_ALL, nullptr);
  const std::string keep = saved ? saved : "C";
  const char* comma = nullptr;
  for (const char* l : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"})
    if (std::setlocale(LC_ALL, l)) {
      comma = l;
      break;
    }
  ASSERT_TRUE(comma) << "no decimal-comma locale installed (tools/deps generates de_DE.UTF-8)";
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  const std::locale before = std::locale::global(std::locale(comma));
  double v = 0, w = 0;
  EXPECT_EQ(numtext(101.57), "101.57");
  EXPECT_EQ(numtext(1234567.5), "1234567.5") << "no grouping either";
  EXPECT_EQ(filenum(-0.5), "-.5 ");
  EXPECT_EQ(numtext(123456789012345.5), "123456789012346") << "the exactly rounded form";
  EXPECT_EQ(numtext(-4.547473508864641e-13), "-4.54747350886464E-13");
  EXPECT_TRUE(parsenum(" 101.57 ", v));
  EXPECT_EQ(v, 101.57);
  EXPECT_TRUE(readdecimal("-4.54747350886464E-13", w));
  EXPECT_EQ(w, -4.54747350886464e-13);
  std::locale::global(before);
  std::setlocale(LC_ALL, keep.c_str());
}

}  // namespace
}  // namespace zen
