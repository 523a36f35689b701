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

// Forward parameters that the draws never give (set by a script) price no contract: forward
// dealing stops as in a bad market, and nothing is booked at no rate or at a rate out of range.
TEST_F(ForwardDesk, ParametersThatPriceNoRateStopForwardDealing) {
  const struct {
    const char* a;
    const char* b;
    bool offered;
  } cases[] = {{"0", "1.5", false}, {"0", "0", false}, {"1", "1", false}, {"1", "5", false},
               {"0.001", "-100", false}, {"5", "1.5", true}};
  for (const auto& c : cases) {
    d.command({"set", "fwdparama", c.a});
    d.command({"set", "fwdparamb", c.b});
    d.port.answers.clear();
    d.command({"click", "Form1.sakimono"});
    EXPECT_EQ(g.yoyaku.visible, c.offered) << c.a << " " << c.b;
    if (g.yoyaku.visible) g.closebox(g.yoyaku);
    EXPECT_TRUE(marketruns()) << c.a << " " << c.b;
  }
  EXPECT_EQ(g.s.fwdsellrate, 70.03);
  EXPECT_TRUE(g.contracts().empty());
}

// A TTS of 0 (set by a script) is no price: buying all buys nothing, and the year end sells no
// dollars for the yen it lacks, rather than divide by it.
TEST_F(ForwardDesk, NoPriceNoDollars) {
  d.command({"set", "ttsrate", "0"});
  d.command({"click", "Form1.allbuy"});
  EXPECT_EQ(g.s.yenheld, 500000000000);
  EXPECT_EQ(g.s.dollarheld, 1005000);
  d.command({"set", "yenheld", "-5"});
  d.command({"set", "chartx", "5640"});
  d.port.answers.clear();
  g.keep(g.yearend());
  EXPECT_EQ(g.s.yenheld, -5);
  EXPECT_EQ(g.s.dollarheld, 1005000);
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
