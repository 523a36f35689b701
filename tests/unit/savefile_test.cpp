// The save file's codec: exact bytes, round trips, the reading rules and every kind of damage.
#include "persist/savefile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

namespace zen {
namespace {

// 2年7月に$１０億を72.03円/$のレートで買います。 in CP932, character by character.
const std::string kBuyLine932 =
    "2" "\x94\x4e" "7" "\x8c\x8e" "\x82\xc9" "$" "\x82\x50" "\x82\x4f" "\x89\xad" "\x82\xf0" "72.03"
    "\x89\x7e" "/$" "\x82\xcc" "\x83\x8c" "\x81\x5b" "\x83\x67" "\x82\xc5" "\x94\x83" "\x82\xa2" "\x82\xdc"
    "\x82\xb7" "\x81\x42";
const std::string kBuyLine = "2年7月に$１０億を72.03円/$のレートで買います。";
const std::string kSellLine = "3年1月に$１０億を70.1円/$のレートで売ります。";

SaveData newgame(double money) {
  SaveData d;
  d.yearbase = d.principal = d.yenheld = money;
  d.level = 0;
  d.year = 1;
  d.ttsrate = 100.05;
  d.ttbrate = 96.05;
  d.dollarheld = 1005000;
  return d;
}

// A sound file in the form the program writes, to be damaged line by line.
std::vector<std::string> soundlines() {
  return {" 300000000000 ", " 2 ", "", " 300000000000 ", " 4 ", " 101.57 ", " 99.57 ",
          " 250000000000 ", "-1500000 ", " 5640 ", "-37.4 ", " 10000000000 ", " 2 ",
          kBuyLine932, kBuyLine932};
}

std::string join(const std::vector<std::string>& lines, const char* end = "\r\n") {
  std::string s;
  for (const std::string& l : lines) s += l + end;
  return s;
}

TEST(SaveFile, NewGameSavedAtOnce) {
  std::optional<std::string> bytes = encode(newgame(500000000000));
  ASSERT_TRUE(bytes);
  EXPECT_EQ(*bytes,
            " 500000000000 \r\n"  // yearbase
            " 0 \r\n"             // level
            "\r\n"                // reserved, empty for a new game
            " 500000000000 \r\n"  // principal
            " 1 \r\n"             // year
            " 100.05 \r\n"
            " 96.05 \r\n"
            " 500000000000 \r\n"  // yen
            " 1005000 \r\n"       // dollars
            " 0 \r\n"             // chartx
            " 0 \r\n"             // ttsy
            " 0 \r\n"             // loan
            " 0 \r\n");           // no contracts, nothing after line 13
}

TEST(SaveFile, ContractsAndSignsInTheFileForm) {
  SaveData d = newgame(300000000000);
  d.level = 2;
  d.year = 4;
  d.ttsrate = 101.57;
  d.ttbrate = 99.57;
  d.yenheld = .5;
  d.dollarheld = -1500000;
  d.chartx = 5640;
  d.ttsy = -37.4;
  d.loan = 10000000000;
  d.contracts = {kBuyLine, kSellLine, kBuyLine};
  std::optional<std::string> bytes = encode(d);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->substr(0, bytes->find(kBuyLine932)),
            " 300000000000 \r\n 2 \r\n\r\n 300000000000 \r\n 4 \r\n 101.57 \r\n 99.57 \r\n .5 \r\n"
            "-1500000 \r\n 5640 \r\n-37.4 \r\n 10000000000 \r\n 3 \r\n");
  EXPECT_EQ(std::count(bytes->begin(), bytes->end(), '\n'), 16);
  EXPECT_NE(bytes->find(kBuyLine932 + "\r\n"), std::string::npos);

  Decoded back = decode(*bytes);
  ASSERT_TRUE(back.data) << back.error;
  EXPECT_EQ(*back.data, d);
  EXPECT_EQ(back.data->contracts, (std::vector<std::string>{kBuyLine, kSellLine, kBuyLine}));
}

TEST(SaveFile, OddValuesComeBack) {
  // Amounts of yen in the file form, up to the largest a save may hold.
  const double amounts[] = {123456789012.345,  // 15 significant digits
                            .5, -.5, -1500000, 0, 99.99,
                            1e-7,  // a residue of yen: written with an exponent
                            98765432109876.5, -1e14};
  // Chart heights: one decimal, negative for a rate above 140.6, and a hair off zero.
  const double heights[] = {-37.4, 2792, -17188, -4.547473508864641e-13};
  auto roundtrip = [](SaveData d, double v, double SaveData::*field) {
    d.*field = v;
    std::optional<std::string> bytes = encode(d);
    ASSERT_TRUE(bytes) << v;
    Decoded back = decode(*bytes);
    ASSERT_TRUE(back.data) << v << ": " << back.error;
    // Fifteen significant digits survive exactly; the rest is rounded as the writer rounds it.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    EXPECT_EQ((*back.data).*field, std::strtod(buf, nullptr)) << v;
    EXPECT_EQ(encode(*back.data), bytes) << "a second save writes the same bytes";
  };
  for (double v : amounts) {
    roundtrip(newgame(500000000000), v, &SaveData::yenheld);
    if (v > 0) roundtrip(newgame(500000000000), v, &SaveData::yearbase);  // a year starts above 0
  }
  for (double v : heights) roundtrip(newgame(500000000000), v, &SaveData::ttsy);
  // More than fifteen digits come back rounded to fifteen.
  SaveData d = newgame(500000000000);
  d.yenheld = 1234567890.1234567;
  Decoded back = decode(*encode(d));
  ASSERT_TRUE(back.data);
  EXPECT_EQ(back.data->yenheld, 1234567890.12346);
}

TEST(SaveFile, ReservedLineKeptByteForByte) {
  // Bytes that are no CP932 at all: a lead byte before a space, a lone trail byte, an
  // unassigned byte, a lead byte at the very end.
  const std::string odd = "\x81 \x7f\xa0\xfd" "abc\x82";
  std::vector<std::string> lines = soundlines();
  lines[2] = odd;
  std::string file = join(lines);
  Decoded d = decode(file);
  ASSERT_TRUE(d.data) << d.error;
  EXPECT_EQ(d.data->reserved3, odd);
  EXPECT_EQ(encode(*d.data), file) << "loaded and saved again, the file is unchanged";
}

TEST(SaveFile, TextsTheReaderWouldAlterGoOutQuoted) {
  for (const std::string t : {" x", "\"x\"", "\"\"", "  \" ", "\"", "a\"b", "x\r"}) {
    SaveData d = newgame(500000000000);
    d.reserved3 = t;
    d.contracts = {kBuyLine};
    Decoded back = decode(*encode(d));
    ASSERT_TRUE(back.data) << t;
    EXPECT_EQ(back.data->reserved3, t);
    EXPECT_EQ(back.data->contracts, std::vector<std::string>{kBuyLine});
  }
}

TEST(SaveFile, ReadingRules) {
  // LF alone, spaces around numbers and none, the forms 5, -5, .5, -.5, quoted texts, texts
  // with leading spaces, lines after the last contract, and no end after the very last line.
  std::string file =
      ".5\n 2\n   \"kept\"\n  300000000000 \n4\n101.5\n99.5\n-.5\n-5 \n 20\n-0.2\n0\r\n 3 \n"
      "  " + kBuyLine932 + "\n\"" + kBuyLine932 + "\"\r\n   \"" + kBuyLine932 + "\"\nanything\nat all";
  Decoded d = decode(file);
  ASSERT_TRUE(d.data) << d.line << ": " << d.error;
  const SaveData& s = *d.data;
  EXPECT_EQ(s.yearbase, .5);
  EXPECT_EQ(s.level, 2);
  EXPECT_EQ(s.reserved3, "kept");
  EXPECT_EQ(s.principal, 300000000000);
  EXPECT_EQ(s.year, 4);
  EXPECT_EQ(s.ttsrate, 101.5);
  EXPECT_EQ(s.ttbrate, 99.5);
  EXPECT_EQ(s.yenheld, -.5);
  EXPECT_EQ(s.dollarheld, -5);
  EXPECT_EQ(s.chartx, 20);
  EXPECT_EQ(s.ttsy, -.2);
  EXPECT_EQ(s.loan, 0);
  EXPECT_EQ(s.contracts, (std::vector<std::string>{kBuyLine, kBuyLine, kBuyLine}));

  std::string last = join(soundlines());
  last.erase(last.size() - 2);
  Decoded nolineend = decode(last);
  ASSERT_TRUE(nolineend.data) << nolineend.error;
  EXPECT_EQ(nolineend.data->contracts.back(), kBuyLine);
}

TEST(SaveFile, DamagedFilesAreRefused) {
  ASSERT_TRUE(decode(join(soundlines())).data);
  struct Case {
    const char* what;
    int line;               // the line to replace, 0: none
    std::string text;       // its new text
    int lines;              // lines kept, -1: all
    int fault;              // the line reported
  };
  const Case cases[] = {
      {"empty file", 0, "", 0, 1},
      {"twelve lines", 0, "", 12, 13},
      {"count promises more", 0, "", 14, 15},
      {"count promises far more", 13, " 1E+300 ", -1, 16},
      {"text for a number", 1, "abc", -1, 1},
      {"empty number line", 4, "", -1, 4},
      {"number with trailing text", 6, " 101.57 円", -1, 6},
      {"two numbers on a line", 7, " 1 2 ", -1, 7},
      {"a lone point", 8, " . ", -1, 8},
      {"a quoted number", 8, "\"5\"", -1, 8},
      {"hexadecimal", 8, "0x10", -1, 8},
      {"level 5", 2, " 5 ", -1, 2},
      {"level -1", 2, "-1 ", -1, 2},
      {"level not whole", 2, " 1.5 ", -1, 2},
      {"year 0", 5, " 0 ", -1, 5},
      {"year 11", 5, " 11 ", -1, 5},
      {"year not whole", 5, " 3.5 ", -1, 5},
      {"dollars not whole", 9, " 1005000.5 ", -1, 9},
      {"chartx not a multiple of 20", 10, " 30 ", -1, 10},
      {"chartx past the end", 10, " 5660 ", -1, 10},
      {"chartx negative", 10, "-20 ", -1, 10},
      {"chartx not whole", 10, " 20.5 ", -1, 10},
      {"count below 0", 13, "-1 ", -1, 13},
      {"count not whole", 13, " 1.5 ", -1, 13},
      {"infinite", 11, " 1E+999 ", -1, 11},
      {"overflowing digits", 12, std::string(400, '9'), -1, 12},
      {"not a number", 12, "NaN", -1, 12},
      {"exponent without digits", 12, " 1E ", -1, 12},
      // Values the game can never produce, which would break its arithmetic later.
      {"total at the year's start past 100兆", 1, " 1E+300 ", -1, 1},
      {"principal no level's amount", 4, " 250000000000 ", -1, 4},
      {"principal 0", 4, " 0 ", -1, 4},
      {"TTS 0", 6, " 0 ", -1, 6},
      {"TTS negative", 6, "-101.57 ", -1, 6},
      {"TTS with three decimals", 6, " 101.575 ", -1, 6},
      {"TTS far above the band", 6, " 1001 ", -1, 6},
      {"TTB 0", 7, " 0 ", -1, 7},
      {"TTB below 1", 7, " .99 ", -1, 7},
      {"yen past 100兆", 8, " 1E+300 ", -1, 8},
      {"yen far below 0", 8, "-100000000000001 ", -1, 8},
      {"dollars past 100兆", 9, " 1E+15 ", -1, 9},
      {"chart height below every rate's", 11, "-17188.2 ", -1, 11},
      {"chart height above every rate's", 11, " 2792.2 ", -1, 11},
      {"chart height with two decimals", 11, "-37.45 ", -1, 11},
      {"loan negative", 12, "-12000000000 ", -1, 12},
      {"loan past 100兆", 12, " 1E+300 ", -1, 12},
      {"loan not whole", 12, " 12000000000.5 ", -1, 12},
      {"contract not CP932", 14, "\x81 broken", -1, 14},
      {"contract ends inside a character", 15, kBuyLine932 + "\x82", -1, 15},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = soundlines();
    if (c.line) lines[static_cast<std::size_t>(c.line - 1)] = c.text;
    if (c.lines >= 0) lines.resize(static_cast<std::size_t>(c.lines));
    Decoded d = decode(join(lines));
    EXPECT_FALSE(d.data) << c.what;
    EXPECT_EQ(d.line, c.fault) << c.what << ": " << d.error;
    EXPECT_FALSE(d.error.empty()) << c.what;
  }
  std::string big = join(soundlines());
  big += std::string(kSaveFileMax - big.size(), 'x');
  EXPECT_TRUE(decode(big).data) << "exactly 1 MiB still loads";
  big += 'x';
  Decoded over = decode(big);
  EXPECT_FALSE(over.data);
  EXPECT_EQ(over.line, 0);
}

// Whatever loads saves as it loaded: values that pass the checks only with the digits past the
// fifteenth, which the writer drops, are taken as the writer will write them, and rates as the
// game holds them, in whole sen.
TEST(SaveFile, ReaderAndWriterAgreeOnEveryValue) {
  struct {
    int line;
    const char* text;
    double want;  // the value loaded
  } cases[] = {
      {7, " 99.56999999000002 ", 99.57},  // a hair off two decimals: the rate as the game holds it
      {6, " 101.57000000999999 ", 101.57},
      {6, " 101.5700000049 ", 101.57},
      {11, "-37.40000009000002 ", -37.40000009},  // 15 digits kept, the rest dropped
      {8, " 1234567890.1234567 ", 1234567890.12346},
      {1, " 300000000000.00004 ", 300000000000},
      {11, "-4.547473508864641E-13 ", -4.54747350886464e-13},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines = soundlines();
    lines[static_cast<std::size_t>(c.line - 1)] = c.text;
    Decoded d = decode(join(lines));
    ASSERT_TRUE(d.data) << c.text << ": " << d.error;
    const SaveData& g = *d.data;
    const double got[] = {g.yearbase, 0, 0, 0, 0, g.ttsrate, g.ttbrate, g.yenheld, 0, 0, g.ttsy};
    EXPECT_EQ(got[c.line - 1], c.want) << c.text;
    std::optional<std::string> saved = encode(g);
    ASSERT_TRUE(saved) << c.text;
    Decoded again = decode(*saved);
    ASSERT_TRUE(again.data) << c.text << ": " << again.error;
    EXPECT_EQ(*again.data, g) << c.text;
    EXPECT_EQ(encode(*again.data), saved) << c.text;
  }
}

// Only what play gives: the pair of rates as the tick leaves it, the level's own principal, a
// year that starts above nothing, and contract lines as the booking writes them.
TEST(SaveFile, OnlyTheGamesOwnValuesLoad) {
  struct {
    const char* what;
    std::vector<std::pair<int, std::string>> lines;  // replaced lines
    int fault;                                       // 0: loads
    double ttb = 0;                                  // the TTB loaded, when it loads
  } cases[] = {
      {"TTB = TTS - 2", {{6, " 101.57 "}, {7, " 99.57 "}}, 0, 99.57},
      {"TTB cut down by the tick", {{6, " 81.96 "}, {7, " 79.95 "}}, 0, 79.95},
      {"TTB subtracted by hand", {{6, " 81.96 "}, {7, " 79.96 "}}, 0, 79.96},
      {"a new game before its first tick", {{6, " 100.05 "}, {7, " 96.05 "}}, 0, 96.05},
      {"news moved TTS down since the tick", {{6, " 97.57 "}, {7, " 99.57 "}}, 0, 95.57},
      {"news moved TTS up since the tick", {{6, " 111.57 "}, {7, " 99.57 "}}, 0, 109.57},
      {"TTB above TTS beyond any news", {{6, " 60.5 "}, {7, " 99.57 "}}, 7},
      {"TTB 50 yen below TTS", {{6, " 101.57 "}, {7, " 51.57 "}}, 7},
      {"TTB off by sen", {{6, " 101.57 "}, {7, " 99.5 "}}, 7},
      {"TTB equal to TTS", {{6, " 101.57 "}, {7, " 101.57 "}}, 0, 99.57},  // two yen of news
      {"level 0 with レベル５'s principal", {{2, " 0 "}, {4, " 100000000000 "}}, 4},
      {"レベル５ with its principal", {{2, " 4 "}, {4, " 100000000000 "}}, 0, 99.57},
      {"a year started with nothing", {{1, " 0 "}}, 1},
      {"a year started in debt", {{1, "-5000000000 "}}, 1},
      {"a year started with .5 yen", {{1, " .5 "}}, 0, 99.57},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines = soundlines();
    for (const auto& [line, text] : c.lines) lines[static_cast<std::size_t>(line - 1)] = text;
    Decoded d = decode(join(lines));
    if (c.fault) {
      EXPECT_FALSE(d.data) << c.what;
      EXPECT_EQ(d.line, c.fault) << c.what << ": " << d.error;
    } else {
      ASSERT_TRUE(d.data) << c.what << ": " << d.error;
      EXPECT_EQ(d.data->ttbrate, c.ttb) << c.what;
    }
  }
}

TEST(SaveFile, OnlyTheGamesOwnContractLinesLoad) {
  const std::string good[] = {
      kBuyLine, kSellLine, "11年12月に$１０億を72円/$のレートで売ります。", "1年1月に$１０億を1000円/$のレートで買います。",
      "10年6月に$１０億を1.01円/$のレートで買います。"};
  const std::string bad[] = {
      "x", "", "2年7月に$１０億を0円/$のレートで買います。", "2年7月に$１０億を1E+308円/$のレートで買います。",
      "2年7月に$１０億を72.035円/$のレートで買います。", "2年7月に$１０億を1000.01円/$のレートで買います。",
      "2年7月に$１０億を072.03円/$のレートで買います。", "2年7月に$１０億を72.10円/$のレートで買います。",
      "2年7月に$１０億を-72.03円/$のレートで売ります。", "2年7月に$１０億を 72.03円/$のレートで買います。",
      "0年7月に$１０億を72.03円/$のレートで買います。", "12年7月に$１０億を72.03円/$のレートで買います。",
      "2年13月に$１０億を72.03円/$のレートで買います。", "2年0月に$１０億を72.03円/$のレートで買います。",
      "02年7月に$１０億を72.03円/$のレートで買います。", "２年7月に$１０億を72.03円/$のレートで買います。",
      "2年7月に$１０億を72.03円/$のレートで買います", "2年7月に$１０億を72.03円/$のレートで売買います。",
      "2年7月に$１億を72.03円/$のレートで買います。", "2年7月に$１０億を72.03円/$のレートで買います。x",
      "2年7月に$１０億を72.03円/$のレートで買います。2年7月に$１０億を72.03円/$のレートで買います。",
      "先物の予約"};
  auto load = [](const std::string& entry) {
    SaveData d = newgame(500000000000);
    d.contracts = {entry};
    return decode(*encode(d));
  };
  for (const std::string& l : good) {
    Decoded d = load(l);
    ASSERT_TRUE(d.data) << l << ": " << d.error;
    EXPECT_EQ(d.data->contracts, std::vector<std::string>{l});
  }
  for (const std::string& l : bad) {
    Decoded d = load(l);
    EXPECT_FALSE(d.data) << l;
    EXPECT_EQ(d.line, 14) << l;
  }
  // Quoted or indented as an editor may leave it, a line of the game's still loads, as itself.
  Decoded quoted = decode(join(soundlines()).replace(join(soundlines()).find(kBuyLine932), kBuyLine932.size(),
                                                       "  \"" + kBuyLine932 + "\""));
  ASSERT_TRUE(quoted.data) << quoted.error;
  EXPECT_EQ(quoted.data->contracts.front(), kBuyLine);
}

TEST(SaveFile, WhatLoadsCanBeSavedAtTheSizeLimit) {
  // LF line ends and bare numbers: the same game in the writer's form is longer, so a file near
  // the limit in this form may load only if its save still fits.
  auto compact = [](std::size_t contracts) {
    std::string f = "300000000000\n2\n\n300000000000\n4\n101.57\n99.57\n250000000000\n-1500000\n5640\n"
                    "-37.4\n10000000000\n" + std::to_string(contracts) + "\n";
    for (std::size_t i = 0; i < contracts; ++i) f += kBuyLine932 + "\n";
    return f;
  };
  const std::size_t per = kBuyLine932.size() + 1;
  std::size_t most = (kSaveFileMax - compact(0).size()) / per;  // the most contracts that load at all
  ASSERT_LE(compact(most).size(), kSaveFileMax);
  Decoded full = decode(compact(most));
  EXPECT_FALSE(full.data) << "its save would be over the limit";
  EXPECT_EQ(full.line, 0);
  EXPECT_FALSE(full.error.empty());
  // The largest such file that loads saves, within the limit; one contract more is refused.
  std::size_t lo = 0, hi = most;  // compact(lo) loads, compact(hi) does not
  while (hi - lo > 1) {
    const std::size_t mid = lo + (hi - lo) / 2;
    (decode(compact(mid)).data ? lo : hi) = mid;
  }
  Decoded d = decode(compact(lo));
  ASSERT_TRUE(d.data) << d.error;
  std::optional<std::string> saved = encode(*d.data);
  ASSERT_TRUE(saved) << lo << " contracts load, so they must save";
  EXPECT_LE(saved->size(), kSaveFileMax);
  EXPECT_GT(saved->size(), kSaveFileMax - per - 40) << "the limit is the writer's, not smaller";
}

TEST(SaveFile, NothingIsWrittenThatCouldNotBeRead) {
  auto refused = [](auto change) {
    SaveData d = newgame(500000000000);
    change(d);
    return !encode(d).has_value();
  };
  EXPECT_TRUE(refused([](SaveData& d) { d.year = 11; }));
  EXPECT_TRUE(refused([](SaveData& d) { d.level = 5; }));
  EXPECT_TRUE(refused([](SaveData& d) { d.chartx = 5660; }));
  EXPECT_TRUE(refused([](SaveData& d) { d.dollarheld = 0.5; }));
  EXPECT_TRUE(refused([](SaveData& d) { d.yenheld = std::numeric_limits<double>::quiet_NaN(); }));
  EXPECT_TRUE(refused([](SaveData& d) { d.loan = std::numeric_limits<double>::infinity(); }));
  EXPECT_TRUE(refused([](SaveData& d) { d.ttsrate = 0; }));
  EXPECT_TRUE(refused([](SaveData& d) { d.yenheld = 1e300; }));
  EXPECT_TRUE(refused([](SaveData& d) { d.reserved3 = "a\nb"; }));
  EXPECT_TRUE(refused([](SaveData& d) { d.contracts = {"two\nlines"}; }));
  EXPECT_TRUE(refused([](SaveData& d) { d.contracts = {"€ has no place in CP932"}; }));
  EXPECT_TRUE(refused([](SaveData& d) { d.contracts.assign(2, std::string(600000, 'x')); })) << "over 1 MiB";
  EXPECT_FALSE(refused([](SaveData& d) { d.contracts = {"－ ～ ① ￢ \\ ~"}; })) << "the Windows code page's own";
}

// Inputs kept from fuzzing: each must either be refused or come back the same after a save.
TEST(SaveFile, KeptFuzzInputs) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(ZEN_TEST_DATA) / "savefiles";
  ASSERT_TRUE(fs::is_directory(dir));
  int seen = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
    std::ifstream f(e.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ++seen;
    Decoded d = decode(bytes);
    if (!d.data) {
      EXPECT_FALSE(d.error.empty()) << e.path();
      continue;
    }
    std::optional<std::string> saved = encode(*d.data);
    ASSERT_TRUE(saved) << e.path();
    Decoded again = decode(*saved);
    ASSERT_TRUE(again.data) << e.path() << ": " << again.error;
    EXPECT_EQ(encode(*again.data), saved) << e.path();
  }
  EXPECT_GT(seen, 0);
}

}  // namespace
}  // namespace zen
