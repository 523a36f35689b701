// The one wait stack: boxes and pauses that really wait, completed by the test in any order, as
// a windowed front end's event loop would complete them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/game.h"
#include "sim/driver.h"

namespace zen {
namespace {

// Answers at once until told to hold; then keeps every box and pause until the test completes
// it, and logs what it is shown and what is dropped.
struct HeldPlatform : NullPlatform {
  bool hold = false;
  std::vector<Wait*> held;
  std::vector<std::string> log;
  static std::string name(const Wait& w) { return w.kind == Wait::Kind::Box ? "box " + w.text : "pause"; }
  void msgbox(Wait& w) override {
    if (!hold) return NullPlatform::msgbox(w);
    log.push_back(name(w));
    held.push_back(&w);
  }
  void pause(Wait& w) override {
    if (!hold) return NullPlatform::pause(w);
    log.push_back(name(w));
    held.push_back(&w);
  }
  void dropped(Wait& w) override {
    log.push_back("dropped " + name(w));
    std::erase(held, &w);
  }
  // Completes the held wait whose name begins with `what`.
  void complete(std::string_view what, Answer a = Answer::Ok) {
    auto it = std::find_if(held.begin(), held.end(), [&](Wait* w) { return name(*w).rfind(what, 0) == 0; });
    ASSERT_NE(it, held.end()) << "nothing held: " << what;
    Wait* w = *it;
    held.erase(it);
    w->complete(a);
  }
};

// Counts its own destruction: a local of a coroutine, to see that its frame went.
struct Probe {
  int* gone;
  Probe(int& g) : gone(&g) {}
  Probe(Probe&& o) noexcept : gone(std::exchange(o.gone, nullptr)) {}
  ~Probe() {
    if (gone) ++*gone;
  }
};

Task pausethen(Game& g, int& step, Probe) {
  co_await g.pause(100);
  step = 1;
}

// A game at level 1 under way, its next tick up by one yen, every later wait held.
struct Waits : ::testing::Test {
  HeldPlatform port;
  std::unique_ptr<Game> game = std::make_unique<Game>(port);
  Game& g = *game;
  void SetUp() override {
    g.keep(g.start());
    g.keep(g.Form1.hajime_Click());
    g.keep(g.levelset.Command1_Click());
    for (double v : {0.5, 0.5, 0.5}) g.rng.enqueue(v);
    port.hold = true;
  }
  Refusal tick() { return g.fire(g.Form1, *g.Form1.Timer1); }
  Refusal borrow() { return g.click(g.Form1, *g.Form1.kariire); }
};

TEST_F(Waits, ABoxOpenedDuringAPauseIsAnsweredBeforeThePauseEnds) {
  ASSERT_EQ(tick(), Refusal::None);  // the blink: the rate shown, then the first pause
  EXPECT_TRUE(g.waiting());
  EXPECT_FALSE(g.boxup());
  ASSERT_EQ(borrow(), Refusal::None);  // the player's commands run during the pause
  EXPECT_TRUE(g.boxup());
  port.complete("pause");  // time up, but the box above it is still open
  EXPECT_EQ(g.Form1.tts->caption, "101.05");
  EXPECT_EQ(borrow(), Refusal::WindowDisabled);  // nothing else while the box waits
  port.complete("box 本当に", Answer::Ok);      // its next box opens at once: still held
  EXPECT_EQ(g.Form1.tts->caption, "101.05");
  EXPECT_EQ(borrow(), Refusal::WindowDisabled);
  port.complete("box 年末に");  // the borrowing ends, then the tick goes on to its second pause
  EXPECT_EQ(g.s.loan, 12000000000);
  EXPECT_EQ(g.Form1.tts->caption, "");
  port.complete("pause");
  EXPECT_EQ(g.Form1.tts->caption, "101.05");
  EXPECT_FALSE(g.waiting());
  EXPECT_FALSE(g.inTick);
  EXPECT_EQ(port.log, (std::vector<std::string>{"pause", "box 本当に１００億円借入ますか？",
                                                "box 年末に120億円、ご返済いただきます。", "pause"}));
}

TEST_F(Waits, ATickNeverStartsWhileOneRuns) {
  ASSERT_EQ(tick(), Refusal::None);
  const double x = g.s.chartx;
  EXPECT_EQ(tick(), Refusal::None);  // taken and dropped, as the timer's own event would be
  EXPECT_EQ(port.held.size(), 1u);
  port.complete("pause");
  EXPECT_EQ(tick(), Refusal::None);  // still the first tick, in its second pause
  EXPECT_EQ(port.held.size(), 1u);
  port.complete("pause");
  EXPECT_EQ(g.s.chartx, x + 20);  // one tick
  ASSERT_EQ(tick(), Refusal::None);
  EXPECT_EQ(port.held.size(), 1u);  // and now the next
}

TEST_F(Waits, AfterTheEndNothingResumes) {
  ASSERT_EQ(tick(), Refusal::None);
  ASSERT_EQ(borrow(), Refusal::None);
  g.endprogram();
  port.complete("box 本当に", Answer::Ok);
  port.complete("pause");
  EXPECT_EQ(g.s.loan, 0);  // neither the borrowing nor the tick went on
  EXPECT_EQ(g.Form1.tts->caption, "101.05");
  EXPECT_EQ(port.log.size(), 2u);
  game.reset();  // the procedures that waited go with the game; their waits were completed
  EXPECT_EQ(port.log.size(), 2u);
}

TEST_F(Waits, QuittingWithWaitsPendingDropsThemNewestFirst) {
  int gone = 0, step = 0;
  ASSERT_EQ(tick(), Refusal::None);
  g.keep(pausethen(g, step, Probe(gone)));
  ASSERT_EQ(borrow(), Refusal::None);
  g.endprogram();
  game.reset();
  EXPECT_EQ(port.log, (std::vector<std::string>{"pause", "pause", "box 本当に１００億円借入ますか？",
                                                "dropped box 本当に１００億円借入ますか？", "dropped pause",
                                                "dropped pause"}));
  EXPECT_TRUE(port.held.empty());
  EXPECT_EQ(step, 0);  // destroyed where it waited, not resumed
  EXPECT_EQ(gone, 1);  // and its frame freed
}

TEST_F(Waits, ADroppedTaskFinishesOnItsOwn) {
  int gone = 0, step = 0;
  { Task dropped = pausethen(g, step, Probe(gone)); }
  EXPECT_EQ(gone, 0);
  port.complete("pause");
  EXPECT_EQ(step, 1);
  EXPECT_EQ(gone, 1);
  EXPECT_FALSE(g.waiting());
}

TEST_F(Waits, ExceptionsReachTheActionsEntry) {
  Control& logo = g.Form1.ctl("Image1");
  logo.click = []() -> Task {
    throw std::runtime_error("before any wait");
    co_return;
  };
  EXPECT_THROW(g.click(g.Form1, logo), std::runtime_error);
  logo.click = [this]() -> Task {
    co_await g.msgbox("?");
    throw std::runtime_error("after a box");
  };
  ASSERT_EQ(g.click(g.Form1, logo), Refusal::None);
  EXPECT_THROW(port.complete("box ?"), std::runtime_error);  // out of the event that resumed it
  EXPECT_FALSE(g.waiting());
}

// The driver's two modes: a wrong answer to the second box of a borrowing is the script's error
// at the click, whether the box came at once or after the first was completed.
TEST(WaitsDriver, ScriptErrorsComeOutOfTheActionInBothModes) {
  for (bool suspend : {false, true}) {
    std::ostringstream out;
    sim::Driver d(&out);
    d.port.suspend = suspend;
    d.start();
    for (const char* line : {"answer yes", "click Form1.hajime", "click levelset.Command1"})
      d.command(sim::Driver::words(line));
    d.command(sim::Driver::words("answer ok cancel"));
    EXPECT_THROW(d.command(sim::Driver::words("click Form1.kariire")), sim::ScriptError) << suspend;
    EXPECT_NE(out.str().find("msgbox \"資金借入\" \"本当に１００億円借入ますか？\" okcancel -> ok\n"), std::string::npos);
  }
}

TEST(WaitsDriver, TheSuspendedModeReallyStops) {
  sim::Driver d(nullptr);
  d.port.suspend = true;
  d.game.keep(d.game.start());
  EXPECT_TRUE(d.game.waiting());  // the title screen's pause
  EXPECT_FALSE(d.game.Form1.visible);
  d.port.settle();
  EXPECT_TRUE(d.game.Form1.visible);
  d.port.answers = {Answer::Yes};
  ASSERT_EQ(d.game.click(d.game.Form1, *d.game.Form1.hajime), Refusal::None);
  EXPECT_TRUE(d.game.boxup());
  EXPECT_FALSE(d.game.levelset.visible);
  d.port.settle();
  EXPECT_TRUE(d.game.levelset.visible);
  EXPECT_FALSE(d.game.waiting());
}

}  // namespace
}  // namespace zen
