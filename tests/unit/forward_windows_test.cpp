// The title-bar close buttons of the forward windows lead back to the market like their own
// closing commands.
#include <gtest/gtest.h>

#include "sim/driver.h"

namespace zen {
namespace {

struct ForwardWindows : ::testing::Test {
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

TEST_F(ForwardWindows, BookingWindowClosesLikeBack) {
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

TEST_F(ForwardWindows, ListWindowClosesLikeBack) {
  d.command({"click", "Form1.Command1"});
  ASSERT_TRUE(g.yoyaku1ran.visible);
  ASSERT_FALSE(g.Form1.enabled);
  g.closebox(g.yoyaku1ran);
  EXPECT_FALSE(g.yoyaku1ran.visible);
  EXPECT_TRUE(marketruns());
}

TEST_F(ForwardWindows, ResultSettingClosesLikeOk) {
  d.command({"click", "Form1.opt"});  // opening the menu pauses the market
  d.command({"click", "Form1.sakisaki"});
  d.command({"click", "sakireslt.Option1(1)"});
  g.closebox(g.sakireslt);
  EXPECT_FALSE(g.sakireslt.loaded);
  EXPECT_EQ(g.s.fwdresultshow, 1);
  EXPECT_TRUE(marketruns());
}

}  // namespace
}  // namespace zen
