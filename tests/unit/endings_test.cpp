// The title-bar buttons of the ending windows: none of them leads back into the game.
#include <gtest/gtest.h>

#include <string>

#include "sim/driver.h"

namespace zen {
namespace {

// A game of level 5 under way, driven headless.
struct Ended : ::testing::Test {
  sim::Driver d{nullptr};
  // Declared after d, since members are initialised in order and this reference binds to the game
  // inside it.
  Game& g = d.game;
  void SetUp() override {
    d.start();
    // The yes is queued before the clicks, because a script's boxes take their answers at once.
    for (const char* line : {"answer yes", "click Form1.hajime", "click levelset.Option1(4)",
                             "click levelset.Command1", "tick"})
      d.command(sim::Driver::words(line));
  }
  void run(const std::string& line) { d.command(sim::Driver::words(line)); }
};

TEST_F(Ended, KubiClosesOnlyOnceItsButtonIsThere) {
  run("set yenheld 0");
  run("tick");
  ASSERT_TRUE(g.kubi.visible);
  EXPECT_TRUE(g.kubi.controlbox);
  EXPECT_FALSE(g.kubi.minbutton);
  EXPECT_FALSE(g.kubi.maxbutton);
  // The waits add up: at 9999 ms the close is still ignored although controlbox is true, and 1 ms
  // more, 10000 in all, lets it through.
  run("wait 9999");
  g.closebox(g.kubi);
  EXPECT_TRUE(g.kubi.visible);
  EXPECT_FALSE(g.ending.visible);
  run("wait 1");
  g.closebox(g.kubi);
  EXPECT_FALSE(g.kubi.visible);
  EXPECT_TRUE(g.ending.visible);
  EXPECT_FALSE(g.Form1.visible);
  EXPECT_FALSE(g.Form1.Timer1->enabled);
}

TEST_F(Ended, End6000ClosesAsTheEnd) {
  run("set yenheld 600000000000");
  run("tick");
  ASSERT_TRUE(g.end6000.visible);
  EXPECT_FALSE(g.end6000.minbutton);
  EXPECT_FALSE(g.end6000.maxbutton);
  g.closebox(g.end6000);
  EXPECT_FALSE(g.end6000.visible);
  EXPECT_TRUE(g.ending.visible);
  // Here the main window is checked as disabled, where kubi's close hides it; either way its clock
  // stays stopped.
  EXPECT_FALSE(g.Form1.enabled);
  EXPECT_FALSE(g.Form1.Timer1->enabled);
}

TEST_F(Ended, TenYearAndClosingWindowsOfferNoTitleButtons) {
  run("set year 10");
  // With the base left as it was, the tenth year would miss its required profit, and that ending
  // comes before the ten-year one.
  run("set yearbase 0");
  // At 5640 the next tick closes the year.
  run("set chartx 5640");
  run("tick");
  ASSERT_TRUE(g.end10nen.visible);
  g.closebox(g.end10nen);
  EXPECT_TRUE(g.end10nen.visible);
  EXPECT_FALSE(g.ending.visible);
  run("click end10nen.Command1");
  ASSERT_TRUE(g.ending.visible);
  g.closebox(g.ending);
  EXPECT_TRUE(g.ending.visible);
  EXPECT_FALSE(g.ended);
  // The casts give the braced list one element type, as the two windows' own types differ.
  for (Window* w : {static_cast<Window*>(&g.end10nen), static_cast<Window*>(&g.ending)}) {
    EXPECT_FALSE(w->controlbox) << w->name;
    EXPECT_FALSE(w->minbutton) << w->name;
    EXPECT_FALSE(w->maxbutton) << w->name;
  }
  run("click ending.Command1");
  EXPECT_TRUE(g.ended);
  EXPECT_TRUE(d.port.quitted);
}

}  // namespace
}  // namespace zen
