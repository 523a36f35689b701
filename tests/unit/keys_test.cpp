// The keyboard's rules in the core: which controls Tab visits, where the focus goes when windows
// and boxes come and go, the option groups' arrows, and the player's actions held under a box.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "sim/driver.h"

namespace zen {
namespace {

struct Keys : ::testing::Test {
  std::ostringstream out;
  sim::Driver d{&out};
  Game& g = d.game;

  void SetUp() override { d.start(); }
  void run(const std::string& line) { d.command(sim::Driver::words(line)); }
  void newgame() {
    for (const char* line : {"answer yes", "click Form1.hajime", "click levelset.Command1"}) run(line);
  }
  std::string stops(Window& w) {
    std::string s;
    for (Control* c : g.tabstops(w)) s += (s.empty() ? "" : " ") + c->key();
    return s;
  }
  std::string focus(Window& w) { return w.focus ? w.focus->key() : ""; }
};

TEST_F(Keys, TabStopsOfEachWindow) {
  EXPECT_EQ(stops(g.Form1), "");  // nothing enabled before a game; the unit buttons are out of view
  newgame();
  struct Case {
    const char* open;  // the command that shows the window
    Window* w;
    const char* stops;
  };
  const Case cases[] = {
      {nullptr, &g.Form1,
       "buyinfo kariire Command1 sakimono allbuy buy(0) buy(1) buy(2) buy(3) buy(4) allsale sale(0) sale(1) "
       "sale(2) sale(3) sale(4)"},
      {"click Form1.sougraph", &g.hyoujigraph, "Option2 Command1"},  // the design's order: OFF first
      {"click Form1.sakimono", &g.yoyaku, "Option1(0) okok Command1"},
      {"click Form1.asobikata", &g.asobi, "List1 Command1"},
      {"click Form1.speed", &g.sokudo, "HScroll1 Command1 Command2"},
      {"click Form1.nenmatu", &g.nenhyo, "Option1(0) Command1"},
  };
  for (const Case& c : cases) {
    if (c.open) run(c.open);
    EXPECT_EQ(stops(*c.w), c.stops) << c.w->name;
    EXPECT_EQ(focus(*c.w), g.tabstops(*c.w).front()->key()) << c.w->name;
    if (c.w != &g.Form1) g.unload(*c.w);
    g.Form1.enabled = true;
  }
  // Under a dialog the main window has none, and keeps its focus for later.
  g.setfocus(g.Form1, g.Form1.Command1);
  run("key Form1 Enter");  // 先物取引一覧
  EXPECT_TRUE(g.yoyaku1ran.visible);
  EXPECT_EQ(stops(g.Form1), "");
  EXPECT_EQ(focus(g.Form1), "Command1");
  run("click yoyaku1ran.modo");
  EXPECT_EQ(focus(g.Form1), "Command1");
}

TEST_F(Keys, AnOptionGroupIsOneStopAndItsArrowsWrap) {
  run("answer yes");
  run("click Form1.hajime");
  EXPECT_EQ(stops(g.levelset), "Option1(0) Command1");
  run("click levelset.Option1(3)");
  EXPECT_EQ(stops(g.levelset), "Option1(3) Command1");
  EXPECT_EQ(focus(g.levelset), "Option1(3)");  // a click gives the focus
  g.levelset.ctl("Option1", 4).enabled = false;
  run("key levelset Down");  // past the disabled one, round to the first
  EXPECT_EQ(focus(g.levelset), "Option1(0)");
  EXPECT_EQ(g.s.levelchoice, 0);
  run("key levelset Up");
  EXPECT_EQ(focus(g.levelset), "Option1(3)");
  EXPECT_EQ(g.s.levelchoice, 3);
  run("key levelset Tab");
  run("key levelset Tab");
  EXPECT_EQ(focus(g.levelset), "Option1(3)");  // back to the group's chosen one
  // A focused control that goes out of reach hands the focus to the first stop.
  g.levelset.ctl("Option1", 3).visible = false;
  run("key levelset Tab");
  EXPECT_EQ(focus(g.levelset), "Command1");
  run("key levelset Backtab");
  EXPECT_EQ(focus(g.levelset), "Option1(0)");
}

TEST_F(Keys, EnterAndSpace) {
  newgame();
  run("click Form1.sakimono");
  run("key yoyaku Space");  // chooses the focused side
  EXPECT_EQ(g.yoyaku.ctl("Option1", 0).value, 1);
  run("answer cancel");
  run("key yoyaku Enter");  // presses the default, 先物予約, which asks
  EXPECT_NE(out.str().find("msgbox \"ドル売り確認\""), std::string::npos);
  run("key yoyaku Tab");
  run("key yoyaku Tab");
  EXPECT_EQ(focus(g.yoyaku), "Command1");
  run("key yoyaku Space");  // presses 戻る
  EXPECT_FALSE(g.yoyaku.visible);
  EXPECT_EQ(focus(g.Form1), "sakimono");
  // A key a window gives no meaning to does nothing: the scroll-less main window's arrows.
  run("key Form1 Left");
  EXPECT_EQ(focus(g.Form1), "sakimono");
}

TEST_F(Keys, AHeldKeyRepeatsOnlyWhereItMovesOn) {
  newgame();
  g.setfocus(g.Form1, g.Form1.buy[4]);  // 10万ドル買い
  const double dollars = g.s.dollarheld;
  g.key(g.Form1, Key::Enter);
  EXPECT_GT(g.s.dollarheld, dollars);
  const double once = g.s.dollarheld;
  for (Key k : {Key::Enter, Key::Space}) {
    g.key(g.Form1, k, true);  // held: no second deal
    EXPECT_EQ(g.s.dollarheld, once);
  }
  const std::string before = focus(g.Form1);
  g.key(g.Form1, Key::Tab, true);  // held Tab goes on moving
  EXPECT_NE(focus(g.Form1), before);
}

TEST_F(Keys, EscapeAndF10WithADropDownOpen) {
  newgame();
  run("key Form1 F10");
  EXPECT_EQ(g.Form1.openmenu, g.Form1.find("game"));
  EXPECT_FALSE(g.Form1.Timer1->enabled);  // the keyboard's opening is the title's click
  run("key Form1 Right");
  run("key Form1 Escape");  // closes the drop-down, and the window's Escape is not pressed
  EXPECT_EQ(g.Form1.openmenu, nullptr);
  EXPECT_FALSE(g.Form1.Timer1->enabled);
  run("key Form1 F10");
  run("key Form1 F10");  // F10 again leaves the bar
  EXPECT_EQ(g.Form1.openmenu, nullptr);
  EXPECT_TRUE(g.Form1.Timer1->enabled);
}

TEST_F(Keys, AMessageBoxHoldsEveryActionOfThePlayer) {
  newgame();
  std::vector<std::string> seen;
  d.port.onmsgbox = [&](std::string_view, std::string_view, Answer) {
    EXPECT_TRUE(g.boxup());
    EXPECT_EQ(g.Form1.openmenu, nullptr);  // the box closed the drop-down
    d.click("Form1.buyinfo");
    d.key("Form1", "Tab");
    d.menu("Form1.game", "press");
    d.menu("Form1", "dismiss");
    d.close("Form1");
    // The clock is not held.
    if (d.fire("Form1.Timer2")) seen.push_back("news");
  };
  run("menu Form1.game press");
  run("menu Form1.game press");
  run("answer ok ok");
  run("click Form1.kariire");  // its question, then its confirmation
  d.port.onmsgbox = nullptr;
  EXPECT_FALSE(g.boxup());
  const std::string held =
      "refused Form1.buyinfo: window disabled\nrefused Form1: window disabled\n"
      "refused Form1.game: window disabled\nrefused Form1: window disabled\nrefused Form1: window disabled\n";
  EXPECT_NE(out.str().find(held), std::string::npos) << out.str();
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(focus(g.Form1), "kariire");  // where the click put it, before the boxes
}

// The contract list shows 15 of its lines: the keys and a wheel scroll it no further than its
// last line at the bottom, and contracts settled (lines taken away) never leave it scrolled past
// its end.
TEST_F(Keys, AListScrollsWithinItsLines) {
  newgame();
  for (int i = 0; i < 20; ++i) run("addcontract \"1年1月に$１０億を72.03円/$のレートで買います。\"");
  g.setfocus(g.Form1, g.Form1.Command1);
  run("key Form1 Enter");  // 先物取引一覧
  Window& w = g.yoyaku1ran;
  Control& list = *w.find("List1");
  ASSERT_EQ(focus(w), "List1");
  EXPECT_EQ(listrows(w, list), 15);
  const std::pair<const char*, int> steps[] = {
      {"key yoyaku1ran Up", 0}, {"key yoyaku1ran Down", 1}, {"key yoyaku1ran PageDown", 5},
      {"key yoyaku1ran PageUp", 0}, {"key yoyaku1ran End", 5}, {"key yoyaku1ran Home", 0}};
  for (const auto& [line, top] : steps) {
    run(line);
    EXPECT_EQ(list.topindex, top) << line;
  }
  EXPECT_EQ(g.scroll(w, list, 99), Refusal::None);
  EXPECT_EQ(list.topindex, 5);
  for (int i = 0; i < 3; ++i) g.dropcontract();
  run("key yoyaku1ran Tab");  // any action: the list is put back in range first
  EXPECT_EQ(list.topindex, 2);
  for (int i = 0; i < 17; ++i) g.dropcontract();
  run("key yoyaku1ran End");
  EXPECT_EQ(list.topindex, 0);
  g.scroll(w, list, -4);
  EXPECT_EQ(list.topindex, 0);
}

}  // namespace
}  // namespace zen
