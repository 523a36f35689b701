// The blink of the rate boxes at slow speeds: what the boxes show while the tick yields to the
// event loop, and a news event that runs in one of those pauses.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/game.h"

namespace zen {
namespace {

// Records the rate boxes at every pause of a tick, and can run a news event in the first one.
struct WatchingPlatform : NullPlatform {
  Game* game = nullptr;  // set once the game is under way
  bool newsinpause = false;
  std::vector<std::pair<std::string, std::string>> seen;
  void pause(int) override {
    if (!game) return;
    seen.emplace_back(game->Form1.tts->caption, game->Form1.ttb->caption);
    if (newsinpause && seen.size() == 1) {
      for (double v : {0.4, 0.0, 0.99}) game->rng.enqueue(v);  // the G7, 4 yen up
      game->Form1.Timer2_Timer();
    }
  }
};

struct Flash : ::testing::Test {
  WatchingPlatform port;
  Game g{port};
  void SetUp() override {
    g.start();
    g.Form1.hajime_Click();
    g.levelset.Command1_Click();
    port.game = &g;
    for (double v : {0.5, 0.5, 0.5}) g.rng.enqueue(v);  // the first tick: up by 1 yen
  }
};

TEST_F(Flash, BlinksAtOneSecondATick) {
  g.Form1.Timer1_Timer();
  using Seen = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(port.seen, (Seen{{"101.05", "99.05"}, {"", ""}}));
  EXPECT_EQ(g.Form1.tts->caption, "101.05");
  EXPECT_EQ(g.Form1.ttb->caption, "99.05");
}

TEST_F(Flash, DoesNotBlinkBelowOneSecond) {
  g.s.tickinterval = 999;
  g.Form1.Timer1_Timer();
  EXPECT_TRUE(port.seen.empty());
  EXPECT_EQ(g.Form1.tts->caption, "101.05");
  EXPECT_EQ(g.Form1.ttb->caption, "99.05");
}

TEST_F(Flash, ShowsARateMovedByNewsDuringTheBlink) {
  port.newsinpause = true;
  g.Form1.Timer1_Timer();
  EXPECT_EQ(g.s.ttsrate, 105.05);
  EXPECT_EQ(g.Form1.tts->caption, "105.05");
  EXPECT_EQ(g.Form1.ttb->caption, "99.05");  // news leave TTB to the next tick
  EXPECT_EQ(g.shownts, 105.05);  // a settlement on the next tick counts by the rates shown
  EXPECT_EQ(g.showntb, 99.05);
  EXPECT_EQ(g.Form1.keijiban->caption, "７ケ国蔵相会議（Ｇ７）開催");
  EXPECT_EQ(g.s.ttsy, 1812 - 105.05 * 20 + 1000);  // the chart follows the rate as it is now
}

}  // namespace
}  // namespace zen
