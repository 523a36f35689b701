// The booking window yoyaku: today's rates and the forward prices in a small table, the choice of
// side, and the booking itself. It is hidden rather than unloaded, so the side chosen stays shown.
#include "core/game.h"
#include "core/numbers.h"
#include "desk/forward.h"

namespace zen {

void yoyaku::build() {
  caption = "先物為替予約";
  width = 5568;
  height = 4044;
  backcolor = kLightGreen;
  border = Border::Fixed;

  // The price table: an outline box, three rules between its four rows and one between the
  // names and the values. A line's left and top are its first end, width and height the way
  // to its second.
  add(Kind::Shape, "Shape1", -1, 150, 375, 5190, 1515);
  static const int rules[3] = {750, 1125, 1500};
  for (int i = 0; i < 3; ++i) add(Kind::Line, "Line" + std::to_string(i + 1), -1, 150, rules[i], 5190, 0);
  add(Kind::Line, "Line4", -1, 3225, 375, 0, 1515);

  static const char* const names[4] = {"現在のＴＴＳ", "現在のＴＴＢ", "半年先のドル売り値", "半年先のドル買い値"};
  static const int rows[4] = {450, 825, 1200, 1575};
  for (int i = 0; i < 4; ++i) {
    label("Label1", i, 225, rows[i], 2880, 240, names[i]);
    sakivalue[i] = &label("sakivalue", i, 4200, rows[i], 1065, 240);
    Control& v = *sakivalue[i];
    v.align = Align::Right;
    v.font = Font{"ＭＳ ゴシック", 12};
    if (i >= 2) v.forecolor = kRed;
  }
  tuki[0] = &label("tuki", 0, 4275, 75, 540, 240);
  tuki[0]->align = Align::Right;
  tuki[1] = &label("tuki", 1, 4875, 75, 300, 240, "月");

  option("Option1", 0, 144, 2016, 1740, 300, "先物ドル売り").click = [this] { Option1_Click(0); };
  option("Option1", 1, 2016, 2016, 1740, 300, "先物ドル買い").click = [this] { Option1_Click(1); };
  // Enter on a side books it, as the button does.
  Control& book = button("okok", -1, 3960, 2016, 1356, 396, "先物予約");
  book.isdefault = true;
  book.click = [this] { return okok_Click(); };
  Control& back = button("Command1", -1, 3960, 2520, 1356, 396, "戻る");
  back.cancel = true;
  back.click = [this] { Command1_Click(); };

  static const struct {
    int index, left, top;
    const char* text;
  } notes[5] = {
      {0, 144, 2376, "※１回の取引額は、１０億ドルです。"},
      {1, 144, 2664, "※１回の取引保証金は、３０億円です。"},
      {4, 144, 2952, "※取引保証金は、半年後に決済されます。"},
      {2, 156, 3360, "＊ドルが下がると思う時は、ドル売りの予約をします。"},
      {3, 156, 3588, "＊ドルが上がると思う時は、ドル買いの予約をします。"},
  };
  for (const auto& n : notes) {
    bool rule = n.index == 0 || n.index == 1 || n.index == 4;
    Control& l = label("Label2", n.index, n.left, n.top, rule ? 3780 : 5280, 228, n.text);
    l.forecolor = rule ? kRed : kDarkGreen;
  }

  // The title-bar close button goes back to the market as "戻る" does.
  onclose = [this] { Command1_Click(); };
}

void yoyaku::Form_Load() { g.centre(*this); }

void yoyaku::Option1_Click(int index) { g.s.fwdside = index; }

Task yoyaku::okok_Click() {
  GameState& s = g.s;
  if (s.yenheld < kDeposit) {
    co_await g.msgbox("手数料費用が足りません。");
    co_return;
  }
  int y = s.year;
  int m = s.curmonth + 6;
  if (m > 12) {
    m -= 12;
    y += 1;
  }
  const bool buy = s.fwdside == 1;
  std::string line = contractline(y, m, buy ? s.fwdbuyrate : s.fwdsellrate, buy);
  std::string text = line + "この取り引きでは、半年後に予約レートより" +
                     (buy ? "実際のレートが、円安に動いた場合、差益を" : "実際のレートが、円高に動いた場合、差益を") +
                     "得ることができます。";
  Answer a = co_await g.msgbox(Title{buy ? "ドル買い確認" : "ドル売り確認"}, text, Buttons::OkCancel);
  if (a != Answer::Ok) co_return;
  g.addcontract(contractof(line));
  s.yenheld -= kDeposit;
  g.showen();
  g.showttl();
}

void yoyaku::Command1_Click() {
  g.hide(*this);
  g.backtomarket(false);
}

}  // namespace zen
