// The game's money notation: an amount grouped by 兆, 億 and 万 behind a full-width sign.
#pragma once
#include <string>
#include <string_view>

#include "core/constants.h"

namespace zen {

// The units of the notation, largest first.
struct MoneyUnit {
  std::string_view word;
  double value;
};
inline constexpr MoneyUnit kMoneyUnits[3] = {{"兆", 10000 * kOku}, {"億", kOku}, {"万", 10000}};

// "￥5000億", "＄100万5000", "￥1兆5万"; with rest=false nothing below 万 is written.
std::string moneytext(std::string_view sign, double amount, bool rest);

}  // namespace zen
