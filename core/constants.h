// The constants of the market model, and the fixed sizes of the chart and the goal.
#pragma once

namespace zen {

// The market constants. Every rule reads them from its game, so that the balance study can try
// other values in the autoplay; a game plays with these defaults, chosen by that study (see the
// README): K_a = 1 keeps the forward price within 75 % to 93 % of spot, and K_c = 6 is the one
// value with K_b = 6 at which forward buying alone no longer wins most games at the hard levels
// while random clicking still wins no more than one game in ten at the easiest.
struct Constants {
  int K_a = 1;  // width of the random part of the forward parameters
  int K_b = 6;  // seasonal flip odds (1 in K_b); news kinds are drawn from 0..K_b-1
  int K_c = 6;  // flip odds of normal trading; sizes of an intervention; base of fwdparama
  int K_d = 9;  // the G7 moves TTS by Int(Rnd * K_d) - 4
  int K_e = 7;  // a resignation moves TTS by Int(Rnd * K_e) - 3
};

// What the rules need of the constants: each a positive whole number; K_b above 2, because the
// news draws its kinds 0, 1 and 2 from Int(Rnd * K_b); fwdparama above fwdparamb for every draw
// (K_c >= K_a + 0.5), so that the forward price stays positive.
constexpr bool validconstants(const Constants& k) {
  return k.K_a > 0 && k.K_b > 2 && k.K_c > 0 && k.K_d > 0 && k.K_e > 0 && k.K_c >= k.K_a + 0.5;
}

// The rate chart, Picture1 of the main window, in twips.
constexpr double kChartW = 5640;  // one year, 20 a tick: the 283rd tick passes it, the year end
constexpr double kChartH = 1812;
// The height at which the chart draws a rate, from its top: twenty twips a yen, rate 100 at 812.
constexpr double charty(double rate) { return kChartH - 20 * rate + 1000; }

constexpr double kOku = 100000000;  // 1億円, the unit in which the game counts its amounts
constexpr double kGoal = 6000 * kOku;  // 6000億円
// The money the customers entrust, by level: 5000億円 at レベル１ down to 1000億円 at レベル５.
constexpr double kLevelMoney[5] = {5000 * kOku, 4000 * kOku, 3000 * kOku, 2000 * kOku, 1000 * kOku};

}  // namespace zen
