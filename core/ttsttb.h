// The main window Form1 (unit TTSTTB): its controls, menus and timers, and its event procedures.
// The procedures live in the file of the subsystem they belong to (dealing in desk/, the tick in core/tick.cpp...).
#pragma once
#include "core/window.h"

namespace zen {

class Ttsttb : public Window {
 public:
  explicit Ttsttb(Game& g) : Window(g, "Form1") {}
  void build() override;
  void Form_Load() override;

  // Start of a game and the menu titles (core/ttsttb.cpp).
  void hajime_Click();
  void tanni_Click(int index);
  void game_Click();
  void opt_Click();
  void heurpu_Click();
  void Image1_Click();
  // The market (core/tick.cpp, core/news.cpp).
  void Timer1_Timer();
  void Timer2_Timer();
  // Spot dealing (desk/spot.cpp), borrowing (desk/borrow.cpp), information shop (desk/jouhoya.cpp).
  void buy_Click(int index);
  void sale_Click(int index);
  void allbuy_Click();
  void allsale_Click();
  void kariire_Click();
  void buyinfo_Click();
  // Forward contracts (desk/forward.cpp).
  void sakimono_Click();
  void Command1_Click();
  void sakisaki_Click();
  // Options and help (yearend/nenhyo.cpp, ui/sokudo.cpp, ui/hyoujigraph.cpp, ui/asobi.cpp, ui/verinfo.cpp).
  void nenmatu_Click();
  void speed_Click();
  void sougraph_Click();
  void asobikata_Click();
  void ver_Click();
  // The save file (persist/commands.cpp).
  void dataload_Click();
  void datasave_Click();
  void hoshuu_Click();
  void owari_Click();

  // The controls the procedures use most, looked up once per build.
  Control *enhyouji{}, *doruhyouji{}, *ttlmoney{}, *tts{}, *ttb{}, *yaji{}, *keijiban{}, *Picture1{},
      *dani{}, *nenhyouji{}, *nenbo1{}, *Label4{}, *Timer1{}, *Timer2{};
};

}  // namespace zen
