// Borrowing: loans of 100億円 within the level's limit.
#include "core/constants.h"
#include "core/game.h"
#include "core/numbers.h"

namespace zen {

namespace {

constexpr double kLoan = 10000000000;    // paid out per loan
constexpr double kDue = 12000000000;     // added to the year-end repayment per loan: 20 % flat
// The share of the yen held that the amount already due may reach, by level.
constexpr double kLimit[5] = {0.1, 0.2, 0.3, 0.4, 0.5};

}  // namespace

Task Form1::kariire_Click() {
  GameState& s = g.s;
  // A loaded game has no level choice; it counts as the easiest level.
  double f = s.levelchoice >= 0 && s.levelchoice <= 4 ? kLimit[s.levelchoice] : kLimit[0];
  // The market keeps running while these boxes are open.
  if (s.yenheld + kDue > kGoal) {
    co_await g.msgbox(Title{"資金借入"}, "貸出しできません。");
    co_return;
  }
  if (s.loan > s.yenheld * f) {
    co_await g.msgbox(Title{"資金借入"}, "貸出し限度を越えています。" + numtext(s.loan / kOku) + "億円貸付済み。");
    co_return;
  }
  Answer a = co_await g.msgbox(Title{"資金借入"}, "本当に１００億円借入ますか？", Buttons::OkCancel);
  if (a != Answer::Ok) co_return;
  s.yenheld = s.yenheld + kLoan;
  s.loan = s.loan + kDue;
  co_await g.msgbox(Title{"資金借入"}, "年末に" + numtext(s.loan / kOku) + "億円、ご返済いただきます。");
  g.showen();
  g.showttl();
}

}  // namespace zen
