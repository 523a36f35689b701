// The main window Form1 (the classic unit TTSTTB): its controls, menus and timers, and its event
// procedures. Each procedure lives with the subsystem it belongs to:
//
//   core/form1.cpp         build, Form_Load, hajime_Click, tanni_Click, the menu titles game_Click,
//                          opt_Click, heurpu_Click, and Image1_Click (the logo)
//   core/tick.cpp          Timer1_Timer, the market tick
//   core/news.cpp          Timer2_Timer, the news
//   desk/spot.cpp          buy_Click, sale_Click, allbuy_Click, allsale_Click
//   desk/borrow.cpp        kariire_Click
//   desk/jouhoya.cpp       buyinfo_Click
//   desk/forward.cpp       sakimono_Click, Command1_Click (the contract list), sakisaki_Click
//   yearend/nenhyo.cpp     nenmatu_Click
//   ui/sokudo.cpp          speed_Click
//   ui/hyoujigraph.cpp     sougraph_Click
//   ui/asobi.cpp           asobikata_Click
//   ui/verinfo.cpp         ver_Click
//   persist/commands.cpp   dataload_Click, datasave_Click, hoshuu_Click, owari_Click
#pragma once
#include "core/window.h"

namespace zen {

class Form1 : public Window {
 public:
  explicit Form1(Game& g) : Window(g, "Form1") {}
  void build() override;
  void Form_Load() override;

  // Start of a game and the menu titles.
  Task hajime_Click();
  void tanni_Click(int index);
  void game_Click();
  void opt_Click();
  void heurpu_Click();
  void Image1_Click();
  // The market.
  Task Timer1_Timer();
  void Timer2_Timer();
  // Spot dealing, borrowing, the information shop.
  Task buy_Click(int index);
  Task sale_Click(int index);
  void allbuy_Click();
  void allsale_Click();
  Task kariire_Click();
  void buyinfo_Click();
  // Forward contracts.
  Task sakimono_Click();
  void Command1_Click();
  void sakisaki_Click();
  // Options and help.
  void nenmatu_Click();
  void speed_Click();
  void sougraph_Click();
  void asobikata_Click();
  void ver_Click();
  // The save file.
  Task dataload_Click();
  Task datasave_Click();
  Task hoshuu_Click();
  Task owari_Click();

  // The controls the rules use, bound by every build. nenbo1 is nenbo(1).
  Control *enhyouji{}, *doruhyouji{}, *ttlmoney{}, *tts{}, *ttb{}, *yaji{}, *keijiban{}, *Picture1{},
      *dani{}, *nenhyouji{}, *nenbo1{}, *Label4{}, *ueyajirushi{}, *shitayajirushi{};
  Control *buy[5]{}, *sale[5]{}, *allbuy{}, *allsale{}, *buyinfo{}, *kariire{}, *Command1{}, *sakimono{};
  Control *hajime{}, *dataload{}, *datasave{}, *opt{}, *speed{}, *hoshuu{};
  Control *Timer1{}, *Timer2{};
};

}  // namespace zen
