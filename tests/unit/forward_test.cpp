// The forward windows' title-bar close buttons, and settlement of lines no booking writes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "sim/driver.h"

namespace zen {
namespace {

struct ForwardDesk : ::testing::Test {
  sim::Driver d{nullptr};
  Game& g = d.game;

  void SetUp() override {
    d.start();
    d.command({"answer", "yes"});
    d.command({"click", "Form1.hajime"});
    d.command({"click", "levelset.Command1"});
  }
  bool marketruns() { return g.Form1.enabled && g.Form1.Timer1->enabled && g.Form1.Timer2->enabled; }
};

TEST_F(ForwardDesk, BookingWindowClosesLikeBack) {
  d.command({"click", "Form1.sakimono"});
  d.command({"click", "yoyaku.Option1(1)"});
  ASSERT_TRUE(g.yoyaku.visible);
  ASSERT_FALSE(g.Form1.Timer1->enabled);
  g.closebox(g.yoyaku);
  EXPECT_FALSE(g.yoyaku.visible);
  EXPECT_TRUE(g.yoyaku.loaded);  // hidden, so the side chosen stays
  EXPECT_EQ(g.yoyaku.ctl("Option1", 1).value, 1);
  EXPECT_TRUE(marketruns());
}

TEST_F(ForwardDesk, ListWindowClosesLikeBack) {
  d.command({"click", "Form1.Command1"});
  ASSERT_TRUE(g.yoyaku1ran.visible);
  ASSERT_FALSE(g.Form1.enabled);
  g.closebox(g.yoyaku1ran);
  EXPECT_FALSE(g.yoyaku1ran.visible);
  EXPECT_TRUE(marketruns());
}

TEST_F(ForwardDesk, ResultSettingClosesLikeOk) {
  d.command({"click", "Form1.opt"});  // opening the menu pauses the market
  d.command({"click", "Form1.sakisaki"});
  d.command({"click", "sakireslt.Option1(1)"});
  g.closebox(g.sakireslt);
  EXPECT_FALSE(g.sakireslt.loaded);
  EXPECT_EQ(g.s.fwdresultshow, 1);
  EXPECT_TRUE(marketruns());
}

// A rate far beyond any market (an edited save file) would overflow the money to infinity: the
// line is dropped like any unreadable one, with its deposit back.
TEST_F(ForwardDesk, AbsurdRateNeverReachesTheMoney) {
  g.s.yenheld = 400000000000;
  g.s.year = 3;
  g.s.curmonth = 7;
  g.s.chartx = 2820;
  for (const char* side : {"買います。", "売ります。"}) {
    d.command({"addcontract", "3年7月に$１０億を1" + std::string(300, '0') + "円/$のレートで" + side});
    d.command({"addcontract", "3年7月に$１０億を-1" + std::string(300, '0') + "円/$のレートで" + side});
  }
  d.command({"set", "fwdresultshow", "1"});
  d.command({"tick", "4"});
  EXPECT_TRUE(std::isfinite(g.s.yenheld));
  EXPECT_EQ(g.s.yenheld, 400000000000 + 4 * 3000000000.0);
  EXPECT_EQ(g.s.contractcount, 0);
  EXPECT_TRUE(g.contracts().empty());
}

// The result box lets other events run, a booking among them: the contracts booked meanwhile
// stay, and the one settled goes.
TEST_F(ForwardDesk, BookingsUnderTheResultBoxStay) {
  g.s.year = 3;
  g.s.curmonth = 7;
  g.s.chartx = 2820;
  const std::string later = "4年1月に$１０億を90円/$のレートで売ります。";
  d.command({"addcontract", "3年7月に$１０億を72.03円/$のレートで買います。"});
  d.command({"set", "fwdresultshow", "1"});
  int boxes = 0;
  d.port.onmsgbox = [&](std::string_view title, std::string_view, Answer) {
    if (title != "先物取り引きの結果") return;
    ++boxes;
    for (int i = 0; i < 9; ++i) g.addcontract(contractof(later));  // enough to move the list in memory
  };
  d.command({"tick"});
  d.port.onmsgbox = nullptr;
  EXPECT_EQ(boxes, 1);
  ASSERT_EQ(g.contracts().size(), 9u);
  for (const Contract& c : g.contracts()) EXPECT_EQ(c.line, later);
  EXPECT_EQ(g.s.contractcount, 9);
  d.command({"click", "Form1.Command1"});
  ASSERT_TRUE(g.yoyaku1ran.visible);
  EXPECT_EQ(g.yoyaku1ran.List1->items, std::vector<std::string>(9, later));
}

}  // namespace
}  // namespace zen
