// The help window asobi with the rules of the game, and its menu item.
#include "core/game.h"

namespace zen {

namespace {

// The rules as the help list shows them, one entry a line; the leading spaces indent the
// continuation lines under their numbers.
const char* const kHelp[] = {
    "[ゲームの遊び方]",
    "",
    "  １．あなたは、お客様から多額のお金の運用をまかされ",
    "      ました。",
    "  ２．為替相場を見ながら、円・ドルを売り買いして、",
    "      １０年以内で、６千億円にすることが、あなたの使",
    "      命です。直物と先物取引をうまく運用してください。",
    "  ３．グラフの端から端までを１年とします。１２月は、",
    "       円高傾向にあり、年始は、円安傾向になりがちです。",
    "       途中、日銀の介入や、３ケ国の協調介入、蔵相会議",
    "      等により、為替が変動します。",
    "  ４．委託金は、レベルにより、それぞれ、５０００億円、",
    "      ４０００億円、３０００億円、２０００億円、",
    "      １０００億円となります。６０００億円への達成状",
    "      況により、段位が決まります。",
    "  ５．借金は、手持ち円資産の約３０％まででき、１回の",
    "      借入額は、１００億円です。",
    "  ６．借金は、１２月に利息をつけて、支払います。（自",
    "      動支払い）。",
    "  ７．支払い可能な円がない場合は、ドルを自動的に円に",
    "      換金して支払いを済ませます。",
    "  ８．借金が１２月に、返済できなかった場合に、破産宣",
    "      告となります。",
    "  ９．ゲームは、以下の状況で、終了します。",
    "    (1)手持ちが６０００億円になる。",
    "    (2)委託金元本を大幅に下回り、顧客に知れて、",
    "       クビになる。",
    "    (3)１０年が経過する。",
    "    (4)破産宣告される。（この前に多分、クビに",
    "                         なっています。）",
    "    (5)1年間の規定の運用利益を出せなかったとき。",
    "  10．運用委託金が、元本割れし、元本の６０％程度にな",
    "      ると、クビになる可能性がでてきます。",
};

}  // namespace

void asobi::build() {
  caption = "遊び方";
  width = 6480;
  height = 2364;
  backcolor = kLightGreen;
  border = Border::Fixed;
  List1 = &add(Kind::ListBox, "List1", -1, 156, 228, 5640, 1752);
  List1->font = Font{"ＭＳ 明朝", 9.6};
  Control& ok = button("Command1", -1, 5850, 225, 540, 315, "OK");
  ok.cancel = true;
  ok.click = [this] { Command1_Click(); };
  // Closing from the title bar is the same as OK: the main window is waiting, disabled.
  onclose = [this] { Command1_Click(); };
}

void asobi::Form_Load() { g.placeby(*this, 500, 500); }

void asobi::Command1_Click() {
  g.unload(*this);
  g.backtomarket(true);
}

void Form1::asobikata_Click() {
  enabled = false;
  g.load(g.asobi);
  std::vector<std::string>& items = g.asobi.List1->items;
  items.clear();
  for (const char* line : kHelp) items.emplace_back(line);
  g.timeron(*Timer1, false);
  g.timeron(*Timer2, false);
  g.show(g.asobi);
}

}  // namespace zen
