// How a game ended, as the core records it: the first ending of the tick, and its game year.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/driver.h"

namespace zen {
namespace {

TEST(GameEnd, TheFirstEndingOfATickCounts) {
  struct Case {
    const char* what;
    std::vector<const char*> script;  // after a new game at レベル５ (1000億円)
    GameEnd end;
    int year;
  };
  const Case cases[] = {
      {"6000億円", {"set yenheld 600000000000", "tick"}, GameEnd::Goal, 1},
      {"bankruptcy, which brings the customers' check", {"set yenheld -1", "set dollarheld -1", "tick"},
       GameEnd::Bankrupt, 1},
      {"the customers", {"set yenheld 1", "set dollarheld 0", "tick"}, GameEnd::Customers, 1},
      {"the required profit, in the year it closed", {"set year 3", "set chartx 5640", "tick"}, GameEnd::Profit, 3},
      {"a missed tenth year, before the ten-year ending", {"set year 10", "set chartx 5640", "tick"},
       GameEnd::Profit, 10},
      {"ten years", {"set year 10", "set yearbase 0", "set chartx 5640", "tick"}, GameEnd::TenYears, 10},
  };
  for (const Case& c : cases) {
    sim::Driver d(nullptr);
    d.start();
    for (const char* line : {"answer yes", "click Form1.hajime", "click levelset.Option1(4)", "click levelset.Command1",
                             "tick"})
      d.command(sim::Driver::words(line));
    ASSERT_EQ(d.game.gameend, GameEnd::None) << c.what;
    for (const char* line : c.script) d.command(sim::Driver::words(line));
    EXPECT_EQ(d.game.gameend, c.end) << c.what;
    EXPECT_EQ(d.game.gameendyear, c.year) << c.what;
  }
}

}  // namespace
}  // namespace zen
