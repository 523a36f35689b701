// Form1's design data, its Form_Load, and the start of a game: new game, initgame, the unit
// buttons, the menu titles and the logo.
#include "core/game.h"
#include "core/numbers.h"
#include "core/constants.h"

namespace zen {

// Game::load calls this after reset and before Form_Load, so Form_Load and the rules can rely on
// the pointers bound here. Those pointers refer to controls held by the window and are kept while
// later ones are added, so a control must not move once it exists. Positions and sizes are in
// twips. Handlers whose procedure is a Task return it, so that Game::run can keep it while it
// waits in a box or pause.
void Form1::build() {
  caption = "ゼニトロン２";
  width = 7836;
  height = 5244;
  backcolor = kLightGreen;
  border = Border::Fixed;
  minbutton = true;

  Control& logo = add(Kind::Image, "Image1", -1, 144, 72, 612, 540);
  logo.picture = "logo";
  logo.stretch = true;
  logo.click = [this] { Image1_Click(); };

  label("Label2", 0, 900, 72, 3216, 216, "手持ちの円");
  enhyouji = &whitebox("enhyouji", -1, 900, 288, 3216, 312);
  enhyouji->font.size = 12;
  label("Label2", 1, 4248, 72, 3468, 228, "手持ちのドル");
  doruhyouji = &whitebox("doruhyouji", -1, 4248, 300, 3468, 312);
  doruhyouji->font.size = 12;

  yaji = &add(Kind::Image, "yaji", -1, 504, 720, 660, 516);
  yaji->picture = "ueyajirushi";
  yaji->stretch = true;

  nenhyouji = &whitebox("nenhyouji", -1, 1584, 720, 2532, 228);
  nenhyouji->backcolor = kPaleCyan;
  label("nenbo", 0, 1584, 1008, 2532, 216, "貴方の今年の年俸");
  // The array nenbo mixes two kinds of control: index 0 is the heading and index 1 the box with
  // the amount, so only the latter gets a pointer.
  nenbo1 = &whitebox("nenbo", 1, 1584, 1224, 2532, 264);
  nenbo1->caption = "\\8000000";
  label("Label2", 2, 1584, 1512, 2532, 216, "円換算時の総額");
  ttlmoney = &whitebox("ttlmoney", -1, 1584, 1728, 2532, 264);
  label("Label7", -1, 1584, 2016, 2532, 216, "年内6000億円達成時の段位");
  dani = &whitebox("dani", -1, 1584, 2232, 2532, 264);
  dani->forecolor = kBlue;

  // Pass 0 makes the TTS pair and pass 1 the TTB pair. Each rate box starts 288 below its heading,
  // where the 276 high heading has ended: 1296 gives 1584, and 2088 gives 2376.
  for (int i = 0; i < 2; ++i) {
    int top = i == 0 ? 1296 : 2088;
    Control& cap = label("Label1", i, 144, top, 1308, 276, i == 0 ? "TTS" : "TTB");
    cap.backcolor = kYellow;
    cap.transparent = false;
    cap.align = Align::Center;
    Control& box = whitebox(i == 0 ? "tts" : "ttb", -1, 144, top + 288, 1308, 396);
    box.backcolor = kBlue;
    box.forecolor = kYellow;
    box.font = Font{"Arial", 18};
    (i == 0 ? tts : ttb) = &box;
  }

  buyinfo = &button("buyinfo", -1, 4248, 720, 1524, 372, "情報を買う");
  buyinfo->click = [this] { buyinfo_Click(); };
  kariire = &button("kariire", -1, 4248, 1152, 1524, 372, "百億円 借入");
  kariire->click = [this] { return kariire_Click(); };
  Command1 = &button("Command1", -1, 4248, 1584, 1524, 372, "先物取引一覧");
  Command1->click = [this] { Command1_Click(); };
  sakimono = &button("sakimono", -1, 4248, 2016, 1524, 732, "先物為替予約");
  sakimono->click = [this] { return sakimono_Click(); };

  keijiban = &whitebox("keijiban", -1, 144, 2880, 5640, 240);
  keijiban->backcolor = kPaleGrey;
  keijiban->align = Align::Left;

  static const char* const months[12] = {"１月", "２月", "３月", "４月", "５月", "６月",
                                         "７月", "８月", "９月", "10月", "11月", "12月"};
  for (int i = 0; i < 12; ++i) {
    // Spreads the twelve labels evenly over 5100 twips in whole numbers; the added 5 rounds the
    // division by 11 to the nearest twip. Label 1 lands at 228 + 5105 / 11 = 692 and label 11 at
    // 228 + 5100 = 5328.
    Control& m = label("month", i, 228 + (i * 5100 + 5) / 11, 3144, 420, 168, months[i]);
    m.font = Font{"ＭＳ ゴシック", 7.8};
  }

  // The size comes from the chart constants because the tick step and charty are laid out for it.
  // Left edge and width match those of keijiban above.
  Picture1 = &add(Kind::Picture, "Picture1", -1, 144, 3312, static_cast<int>(kChartW), static_cast<int>(kChartH));
  Picture1->backcolor = kPaleGrey;
  Picture1->spoken = "為替レートのチャート";

  static const char* const amounts[5] = {"１０億", "１億", "1000万", "100万", "10万"};
  add(Kind::Frame, "Frame1", -1, 5904, 720, 1812, 2172, "ドル購入").transparent = true;
  allbuy = &button("allbuy", -1, 144, 288, 1524, 288, "ドル全部買い");
  // The container is named, not pointed to. Game::refusal looks the name up and climbs to it, so
  // hiding or disabling the frame also puts its buttons out of reach. Their positions count from
  // the frame's corner.
  allbuy->container = "Frame1";
  allbuy->click = [this] { allbuy_Click(); };
  for (int i = 0; i < 5; ++i) {
    buy[i] = &button("buy", i, 144, 576 + 288 * i, 1524, 288, std::string(amounts[i]) + "ドル買い");
    buy[i]->container = "Frame1";
    // The index is captured by value, since the handler runs long after the loop has ended. Index
    // 0 is the largest amount here, １０億, the reverse of the tanni buttons, where index 0 is the
    // smallest.
    buy[i]->click = [this, i] { return buy_Click(i); };
  }
  add(Kind::Frame, "Frame2", -1, 5904, 2952, 1836, 2172, "ドル売却").transparent = true;
  allsale = &button("allsale", -1, 144, 288, 1524, 288, "ドル全部売り");
  allsale->container = "Frame2";
  allsale->click = [this] { allsale_Click(); };
  for (int i = 0; i < 5; ++i) {
    sale[i] = &button("sale", i, 144, 576 + 288 * i, 1524, 288, std::string(amounts[i]) + "ドル売り");
    sale[i]->container = "Frame2";
    sale[i]->click = [this, i] { return sale_Click(i); };
  }

  // The unit panel lies outside the client area: the player never sees it, the dealing
  // commands keep it up to date.
  Control& panel = add(Kind::Picture, "Picture2", -1, 8568, 1584, 468, 1812);
  panel.backcolor = kLightYellow;
  static const char* const heading[4] = {"単", "位", "選", "択"};
  for (int i = 0; i < 4; ++i) {
    Control& l = label("Label5", i, 108, 216 + 384 * i, 252, 288, heading[i]);
    l.container = "Picture2";
    l.font.size = 12;
  }
  static const char* const units[5] = {"１０万ドル", "100万ドル", "1000万ドル", "１億ドル", "１０億ドル"};
  // Tops by index, so the smallest unit, index 0, sits lowest and the largest sits at the top.
  static const int unittops[5] = {1152, 936, 720, 432, 144};
  for (int i = 0; i < 5; ++i) {
    Control& b = button("tanni", i, 8496 - 18 * i, unittops[i], 1368, 336, units[i]);
    b.font.size = 12;
    b.click = [this, i] { tanni_Click(i); };
  }
  label("Label6", -1, 5640, 5436, 1200, 228, "取引単位");
  Label4 = &whitebox("Label4", -1, 5616, 5664, 1500, 300);

  ueyajirushi = &add(Kind::Image, "ueyajirushi", -1, 1584, 5700, 555, 555);
  ueyajirushi->picture = "ueyajirushi";
  shitayajirushi = &add(Kind::Image, "shitayajirushi", -1, 2280, 5700, 555, 555);
  shitayajirushi->picture = "shitayajirushi";

  // The second argument names the menu title an item hangs under, and an empty one makes a title
  // on the bar. Game::refusal follows that name, so disabling opt also blocks speed and the other
  // items below it.
  menu("game", "", "ファイル").click = [this] { game_Click(); };
  hajime = &menu("hajime", "game", "新規ゲーム");
  hajime->click = [this] { return hajime_Click(); };
  dataload = &menu("dataload", "game", "続きからはじめる");
  dataload->click = [this] { return dataload_Click(); };
  datasave = &menu("datasave", "game", "保存する");
  datasave->click = [this] { return datasave_Click(); };
  menu("owari", "game", "ﾌｧｲﾙを閉じる").click = [this] { return owari_Click(); };
  opt = &menu("opt", "", "オプション");
  opt->click = [this] { opt_Click(); };
  speed = &menu("speed", "opt", "進行速度設定");
  speed->click = [this] { speed_Click(); };
  menu("nenmatu", "opt", "年末のお知らせ表示").click = [this] { nenmatu_Click(); };
  menu("sakisaki", "opt", "先物取り引き結果表示").click = [this] { sakisaki_Click(); };
  menu("sougraph", "opt", "総額のグラフ表示").click = [this] { sougraph_Click(); };
  menu("heurpu", "", "ヘルプ").click = [this] { heurpu_Click(); };
  menu("asobikata", "heurpu", "遊び方").click = [this] { asobikata_Click(); };
  menu("ver", "heurpu", "バージョン情報").click = [this] { ver_Click(); };
  hoshuu = &menu("hoshuu", "", "保存と終了");
  hoshuu->click = [this] { return hoshuu_Click(); };

  Timer1 = &timer("Timer1");
  // For a timer, click is the procedure Game::fire runs when the interval is over. This one may
  // wait, and fire drops further ticks while inTick is set.
  Timer1->click = [this] { return Timer1_Timer(); };
  Timer2 = &timer("Timer2");
  Timer2->click = [this] { Timer2_Timer(); };

  // Closing the main window from its title bar asks as "ﾌｧｲﾙを閉じる" does, so a game is
  // never lost without a question.
  onclose = [this] { return owari_Click(); };
}

void Form1::Form_Load() {
  GameState& s = g.s;
  // Two draws, in this order: swapping them would change what a given seed produces. With the
  // default constants and Rnd from 0 up to but not including 1, fwdparama falls in 6 to 7 and
  // fwdparamb in 0.5 to 1.5, so the first stays the larger.
  s.fwdparama = g.Rnd() * g.constants.K_a + g.constants.K_c;
  s.fwdparamb = g.Rnd() * g.constants.K_a + 0.5;
  s.fwdresultshow = kResultsUnchosen;
  s.yearendshow = 1;
  g.centre(*this);
  ueyajirushi->visible = false;
  shitayajirushi->visible = false;
  // Without a game there is nothing to deal with or save. initgame and hajime_Click enable some of
  // these again; the deal buttons are not among them.
  for (int i = 0; i < 5; ++i) {
    buy[i]->enabled = false;
    sale[i]->enabled = false;
  }
  for (Control* c : {sakimono, allbuy, allsale, buyinfo, kariire, Command1, speed, hoshuu, datasave}) c->enabled = false;
  // Loaded but not shown: its controls have to exist before its timer can be switched off on the
  // next line.
  g.load(g.kubi);
  g.timeron(*g.kubi.Timer1, false);
  g.chartmonths();
}

// Any answer but Yes leaves the state untouched. After Yes the opening values are set first,
// because initgame displays the rates and the year from them.
Task Form1::hajime_Click() {
  Answer a = co_await g.msgbox(Title{"新規ゲーム"}, "新規にゲームを始めますか？", Buttons::YesNo);
  if (a != Answer::Yes) co_return;
  GameState& s = g.s;
  s.ttsrate = 100.05;
  s.ttbrate = 96.05;
  s.loan = 0;
  s.chartx = 0;
  s.ttsy = 0;
  // 2000億円, counted in single yen.
  s.yenheld = 200000000000;
  s.dollarheld = 1005000;
  s.year = 1;
  g.initgame();
  speed->enabled = true;
  // The main window takes no input while the level is being chosen, and initgame has left both
  // timers stopped, so the market stands still behind levelset.
  enabled = false;
  g.show(g.levelset);
  hoshuu->enabled = true;
  hajime->enabled = false;
  dataload->enabled = false;
}

// Needs ttsrate, ttbrate and year already set by the caller. It leaves the market stopped;
// backtomarket is what sets both timers going.
void Game::initgame() {
  s.tickinterval = 1000;
  setinterval(*Form1.Timer1, s.tickinterval);
  // The first news interval is a whole number of milliseconds from 10000 to 19999; a draw of 0.5
  // gives 15000.
  setinterval(*Form1.Timer2, static_cast<int>(Int(Rnd() * 10000)) + 10000);
  timeron(*Form1.Timer1, false);
  timeron(*Form1.Timer2, false);
  Form1.sakimono->enabled = true;
  Form1.datasave->enabled = true;
  showrates(numtext(s.ttsrate), numtext(s.ttbrate));
  s.trend = 1;
  Form1.opt->enabled = false;
  Form1.nenhyouji->caption = std::to_string(s.year) + "年目";
  Form1.Label4->caption = "＄１０００万";
  // Has to agree with the caption set just above, ＄１０００万.
  s.tradeunit = 10000000;
}

// The end of every dialog that stopped the market: the main window takes input again and comes
// to the front, and the market runs on, the news too unless the dialog left them running.
void Game::backtomarket(bool news) {
  // The window is enabled before it is brought to the front. Timers already running are not
  // disturbed, because timeron returns early when nothing changes. With news false, Timer2 keeps
  // whatever state it has.
  Form1.enabled = true;
  timeron(*Form1.Timer1, true);
  if (news) timeron(*Form1.Timer2, true);
  show(Form1);
  activate(Form1);
}

// The two tables run in parallel, so index 2 sets 10000000 and shows ＄１０００万. An index outside 0 to
// 4 changes nothing.
void Form1::tanni_Click(int index) {
  static const double units[5] = {100000, 1000000, 10000000, 100000000, 1000000000};
  static const char* const texts[5] = {"＄１０万", "＄１００万", "＄１０００万", "＄１億", "＄１０億"};
  if (index < 0 || index > 4) return;
  g.s.tradeunit = units[index];
  g.s.chosenunit = g.s.tradeunit;
  Label4->caption = texts[index];
}

// Opening one of the three drop-down menus pauses the market; opening one again resumes it.
void Form1::game_Click() { g.timeron(*Timer1, !Timer1->enabled); }
// Only the tick timer is flipped; Timer2 is not touched, so a pause made here does not hold back
// the news.
void Form1::opt_Click() { g.timeron(*Timer1, !Timer1->enabled); }
void Form1::heurpu_Click() { g.timeron(*Timer1, !Timer1->enabled); }

// Stops the ticks and blocks the main window while verinfo is up, but leaves Timer2 as it is.
void Form1::Image1_Click() {
  enabled = false;
  g.timeron(*Timer1, false);
  g.show(g.verinfo);
}

}  // namespace zen
