// The dealing desk while its message boxes are open, and the shop's title-bar close button:
// what a script cannot reach, because a script's answers come back at once.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "sim/driver.h"

namespace zen {
namespace {

// A game started at level 5, with the driver's platform and a transcript to read.
struct Desk : ::testing::Test {
  std::ostringstream out;
  sim::Driver d{&out};

  void SetUp() override {
    d.start();
    for (const char* line : {"answer yes", "click Form1.hajime", "click levelset.Option1(4)", "click levelset.Command1"})
      d.command(sim::Driver::words(line));
  }
  void run(const std::string& line) { d.command(sim::Driver::words(line)); }
};

TEST_F(Desk, PressedGroupStaysDisabledUnderItsRefusal) {
  std::vector<bool> group, others, held;
  d.port.onmsgbox = [&](std::string_view, std::string_view, Answer) {
    // The pressed group is disabled while its box shows; the other frame is not. Neither can
    // be clicked: the box holds every click of the player until it is answered.
    group.push_back(d.game.Form1.ctl("buy", 4).enabled || d.game.Form1.ctl("allbuy").enabled);
    others.push_back(d.game.Form1.ctl("allsale").enabled);
    held.push_back(d.click("Form1.buy(4)"));
    held.push_back(d.click("Form1.allsale"));
  };
  run("set yenheld 5000000");
  run("set ttsrate 100");
  run("click Form1.buy(0)");
  d.port.onmsgbox = nullptr;
  EXPECT_EQ(group, (std::vector<bool>{false}));
  EXPECT_EQ(others, (std::vector<bool>{true}));
  EXPECT_EQ(held, (std::vector<bool>{false, false}));
  EXPECT_NE(out.str().find("refused Form1.buy(4): window disabled\nrefused Form1.allsale: window disabled\n"),
            std::string::npos);
  EXPECT_TRUE(d.game.Form1.ctl("buy", 4).enabled);
  EXPECT_TRUE(d.game.Form1.ctl("allbuy").enabled);
}

TEST_F(Desk, SaleGroupStaysDisabledUnderItsRefusal) {
  std::vector<bool> again;
  d.port.onmsgbox = [&](std::string_view, std::string_view, Answer) {
    again.push_back(d.click("Form1.sale(0)"));
    again.push_back(d.click("Form1.allsale"));
  };
  run("set dollarheld 99999");
  run("click Form1.sale(2)");
  d.port.onmsgbox = nullptr;
  EXPECT_EQ(again, (std::vector<bool>{false, false}));
  EXPECT_EQ(d.game.s.dollarheld, 99999);
  EXPECT_TRUE(d.game.Form1.ctl("sale", 0).enabled);
  EXPECT_TRUE(d.game.Form1.ctl("allsale").enabled);
}

TEST_F(Desk, MarketRunsUnderTheBorrowingBoxes) {
  int ticked = 0;
  d.port.onmsgbox = [&](std::string_view, std::string_view, Answer) {
    if (d.fire("Form1.Timer1")) ++ticked;
  };
  run("click Form1.kariire");  // the question and the confirmation
  run("set yenheld 590000000000");
  run("click Form1.kariire");  // the refusal at the ceiling
  d.port.onmsgbox = nullptr;
  EXPECT_EQ(ticked, 3);
  EXPECT_EQ(d.game.s.chartx, 60);
}

TEST_F(Desk, ClosingTheShopFromItsTitleBarLeavesWithoutPaying) {
  run("set tipmode 2");
  run("click Form1.buyinfo");
  ASSERT_TRUE(d.game.jouhoya.visible);
  d.game.closebox(d.game.jouhoya);
  EXPECT_FALSE(d.game.jouhoya.loaded);
  EXPECT_TRUE(d.game.Form1.enabled);
  EXPECT_TRUE(d.game.Form1.Timer1->enabled);
  EXPECT_EQ(d.game.s.tipmode, 2);
  EXPECT_EQ(d.game.s.dollarheld, 1005000);
}

}  // namespace
}  // namespace zen
