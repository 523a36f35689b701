// The two number-to-text conversions and the save file's number reader.
#include "core/numbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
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
      {"1.2.3", false, 0},    {"1e999", false, 0},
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
}

}  // namespace
}  // namespace zen

namespace zen {
namespace {

// Qt sets the process locale from the desktop; a decimal comma must never reach the texts.
TEST(Numbers, IgnoreTheProcessLocale) {
  const char* saved = std::setlocale(LC_NUMERIC, nullptr);
  std::string keep = saved ? saved : "C";
  bool found = false;
  for (const char* l : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "ru_RU.UTF-8"})
    if (std::setlocale(LC_NUMERIC, l)) {
      found = true;
      break;
    }
  if (!found) GTEST_SKIP() << "no decimal-comma locale installed";
  double v = 0;
  EXPECT_EQ(numtext(101.57), "101.57");
  EXPECT_EQ(filenum(-0.5), "-.5 ");
  EXPECT_TRUE(parsenum(" 101.57 ", v));
  EXPECT_EQ(v, 101.57);
  std::setlocale(LC_NUMERIC, keep.c_str());
}

}  // namespace
}  // namespace zen
