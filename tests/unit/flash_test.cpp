// The blink of the rate boxes at slow speeds: what the boxes show while the tick waits in its
// pauses, and a news event that runs in one of them.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/game.h"

namespace zen {
namespace {

// Holds every pause of a tick, recording what the rate boxes show when it begins; the test
// ends it, after running what it likes while the tick waits.
struct WatchingPlatform : NullPlatform {
  Game* game = nullptr;  // set once the game is under way
  std::vector<std::pair<std::string, std::string>> seen;
  Wait* held = nullptr;
  void pause(Wait& w) override {
    if (!game) return w.complete();
    seen.emplace_back(game->Form1.tts->caption, game->Form1.ttb->caption);
    held = &w;
  }
  void dropped(Wait& w) override {
    if (held == &w) held = nullptr;
  }
  // Ends the pause held; false when none was.
  bool resume() {
    if (!held) return false;
    std::exchange(held, nullptr)->complete();
    return true;
  }
};

struct Flash : ::testing::Test {
  WatchingPlatform port;
  Game g{port};
  void SetUp() override {
    g.keep(g.start());
    g.keep(g.Form1.hajime_Click());
    g.keep(g.levelset.Command1_Click());
    port.game = &g;
    for (double v : {0.5, 0.5, 0.5}) g.rng.enqueue(v);  // the first tick: up by 1 yen
  }
  // One tick, its pauses ended as they come.
  void tick() {
    ASSERT_EQ(g.fire(g.Form1, *g.Form1.Timer1), Refusal::None);
    while (port.resume()) {
    }
    ASSERT_FALSE(g.inTick);
  }
};

TEST_F(Flash, BlinksAtOneSecondATick) {
  tick();
  using Seen = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(port.seen, (Seen{{"101.05", "99.05"}, {"", ""}}));
  EXPECT_EQ(g.Form1.tts->caption, "101.05");
  EXPECT_EQ(g.Form1.ttb->caption, "99.05");
}

TEST_F(Flash, DoesNotBlinkBelowOneSecond) {
  g.s.tickinterval = 999;
  tick();
  EXPECT_TRUE(port.seen.empty());
  EXPECT_EQ(g.Form1.tts->caption, "101.05");
  EXPECT_EQ(g.Form1.ttb->caption, "99.05");
}

TEST_F(Flash, ShowsARateMovedByNewsDuringTheBlink) {
  ASSERT_EQ(g.fire(g.Form1, *g.Form1.Timer1), Refusal::None);
  ASSERT_TRUE(g.waiting());  // the first pause of the blink
  for (double v : {0.4, 0.0, 0.99}) g.rng.enqueue(v);  // the G7, 4 yen up
  ASSERT_EQ(g.fire(g.Form1, *g.Form1.Timer2), Refusal::None);  // the news runs while the tick waits
  while (port.resume()) {
  }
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
