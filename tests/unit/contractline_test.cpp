// The contract line: how it is written, how it is read back, and when it falls due.
#include "desk/forward.h"

#include <gtest/gtest.h>

namespace zen {
namespace {

TEST(ContractLine, WritesAndReadsBack) {
  struct {
    int y, m;
    double r;
    bool buy;
    const char* line;
  } cases[] = {
      {2, 7, 72.03, true, "2年7月に$１０億を72.03円/$のレートで買います。"},
      {4, 1, 70.03, false, "4年1月に$１０億を70.03円/$のレートで売ります。"},
      {3, 12, 72.1, true, "3年12月に$１０億を72.1円/$のレートで買います。"},
      {11, 6, 72, false, "11年6月に$１０億を72円/$のレートで売ります。"},
      {1, 7, 70.03 + 2, true, "1年7月に$１０億を72.03円/$のレートで買います。"},  // the buy rate is sell + 2
  };
  for (const auto& c : cases) {
    std::string line = contractline(c.y, c.m, c.r, c.buy);
    EXPECT_EQ(line, c.line);
    auto due = contractdue(line);
    ASSERT_TRUE(due) << line;
    EXPECT_EQ(due->year, c.y);
    EXPECT_EQ(due->month, c.m);
    EXPECT_EQ(contractsells(line), !c.buy) << line;
    auto r = contractrate(line);
    ASSERT_TRUE(r) << line;
    EXPECT_DOUBLE_EQ(*r, c.r) << line;
  }
}

TEST(ContractLine, DamagedLinesAreNotRead) {
  // Lines an edited save file could hold.
  struct {
    const char* line;
    bool due;   // the due date can be read
    bool rate;  // the rate can be read
  } cases[] = {
      {"", false, false},
      {"2年7月", true, false},
      {"年7月に$１０億を72.03円/$のレートで買います。", false, true},
      {"2年月に$１０億を72.03円/$のレートで買います。", false, true},
      {"2年13月に$１０億を72.03円/$のレートで買います。", false, true},
      {"2年0月に$１０億を72.03円/$のレートで買います。", false, true},
      {"２年7月に$１０億を72.03円/$のレートで買います。", false, true},  // full-width year
      {" 2年7月に$１０億を72.03円/$のレートで買います。", false, true},
      {"12345678901年7月に$１０億を72.03円/$のレートで買います。", false, true},
      {"2年7月に$１０億を円/$のレートで買います。", true, false},          // nothing between
      {"2年7月に$１０億をabc円/$のレートで買います。", true, false},
      {"2年7月に$１０億を72.03/$のレートで買います。", true, false},      // no 円
      {"2年7月に$１０億72.03円/$のレートで買います。", true, false},      // no を
      {"円2年7月を72.03", false, false},                                 // 円 before を
      {"2年7月に円を72.03円で買います。", true, false},                   // the first 円 comes first
      {"2年7月に$１０億を1e5円/$のレートで買います。", true, false},
      {"2年7月に$１０億をnan円/$のレートで買います。", true, false},
      {"2年7月に$１０億を 72.5 円/$のレートで売ります。", true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(contractdue(c.line).has_value(), c.due) << c.line;
    EXPECT_EQ(contractrate(c.line).has_value(), c.rate) << c.line;
  }
  EXPECT_TRUE(contractsells("2年7月に$１０億を 72.5 円/$のレートで売ります。"));
  EXPECT_FALSE(contractsells("2年7月"));  // neither side written: settled as a buy
}

TEST(ContractLine, FallsDueInItsMonthAndAfter) {
  struct {
    int y, m;          // due
    int year, month;   // state when the tick begins
    bool due;
  } cases[] = {
      {3, 7, 3, 6, false},
      {3, 7, 3, 7, true},
      {3, 7, 3, 8, true},    // overdue: still settled
      {3, 7, 4, 1, true},
      {3, 12, 3, 11, false},
      {3, 12, 3, 12, true},  // the year-end tick itself
      {3, 12, 4, 0, true},   // the tick after the year end: December is over
      {4, 1, 4, 0, false},   // ... but January has not been traded yet
      {4, 1, 4, 1, true},
      {4, 1, 3, 12, false},
      {2, 5, 4, 0, true},
      {1, 1, 1, 0, false},   // the first tick of a game
      {5, 3, 4, 12, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(contractisdue(DueDate{c.y, c.m}, c.year, c.month), c.due)
        << c.y << "年" << c.m << "月 at " << c.year << "/" << c.month;
}

}  // namespace
}  // namespace zen
