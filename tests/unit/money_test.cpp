// The money notation of the three holdings labels.
#include "ui/money.h"

#include <gtest/gtest.h>

namespace zen {
namespace {

// Groups of four digits take 兆, 億 and 万, and a zero group is skipped: 1000000050000 gives 1兆5万.
// With rest false, whatever is below 1万 is dropped, so 9605000 ends at 960万. Negative amounts stay
// ungrouped.
TEST(Money, GroupsByUnits) {
  struct {
    const char* sign;
    double amount;
    bool rest;
    const char* text;
  } cases[] = {
      {"￥", 0, true, "￥"},
      {"＄", 0, true, "＄"},
      {"￥", 0, false, "￥"},
      {"￥", 500000000000, true, "￥5000億"},
      {"＄", 1005000, true, "＄100万5000"},
      {"￥", 1000000050000, true, "￥1兆5万"},
      {"￥", 123456789, true, "￥1億2345万6789"},
      {"￥", 123456789, false, "￥1億2345万"},
      {"￥", -100000, true, "￥-100000"},
      {"＄", -1500000, true, "＄-1500000"},
      {"￥", -5, false, "￥"},
      {"￥", 0.5, true, "￥0.5"},
      {"￥", 10000.25, true, "￥1万0.25"},
      {"￥", 9605000, false, "￥960万"},
      {"￥", 1234567890123456.0, true, "￥1234兆5678億9012万3456"},
  };
  // A mismatch is not fatal here, so the remaining rows still run.
  for (auto& c : cases) EXPECT_EQ(moneytext(c.sign, c.amount, c.rest), c.text) << c.amount;
}

}  // namespace
}  // namespace zen
