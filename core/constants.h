// The fixed constants of the market model. One definition each; every rule uses these names.
#pragma once

namespace zen {

constexpr int K_a = 2;  // width of the random part of the forward parameters
constexpr int K_b = 6;  // seasonal flip odds (1 in K_b); news kinds are drawn from 0..K_b-1
constexpr int K_c = 5;  // flip odds of normal trading; sizes of an intervention; base of fwdparama
constexpr int K_d = 9;  // the G7 moves TTS by Int(Rnd * K_d) - 4
constexpr int K_e = 7;  // a resignation moves TTS by Int(Rnd * K_e) - 3

constexpr double kChartW = 5640;  // one year: the width of Picture1
constexpr double kChartH = 1812;
// The height at which the chart draws a rate, from its top: twenty twips a yen, rate 100 at 812.
constexpr double charty(double rate) { return kChartH - 20 * rate + 1000; }
constexpr double kGoal = 600000000000.0;  // 6000億円

}  // namespace zen
