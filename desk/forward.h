// The contract line: the only record of a pending forward contract, and how it is read back.
// A line reads like 2年7月に$１０億を72.03円/$のレートで買います。 (a dollar buy; 売ります。 for a sell).
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "core/constants.h"

namespace zen {

constexpr double kContractDollars = 10 * kOku;  // every contract is for $10億
constexpr double kDeposit = 30 * kOku;          // 30億円, taken at booking, returned at settlement
constexpr double kResultUnit = 10 * kOku;       // 10億円: a settlement's gain or loss counts in these

struct DueDate {
  int year = 0;
  int month = 0;  // 1..12
};

// The line for a contract due in year y, month m, at rate r; buy is a dollar buy.
std::string contractline(int y, int m, double r, bool buy);

// The due date at the head of a line ("2年7月..."); nothing when it is not there or the month
// is not 1..12.
std::optional<DueDate> contractdue(std::string_view line);

// A dollar sell when the line holds "売"; anything else settles as a dollar buy.
bool contractsells(std::string_view line);

// The rate written between the first "を" and the first "円"; nothing when there is no plain
// finite number there.
std::optional<double> contractrate(std::string_view line);

// A pending forward contract as the game holds it: the line the contract list shows and the save
// file keeps, with what its settlement reads from it. A booking's line is written by the game; a
// line from a save file (or given to the driver) is kept as it is, damaged or not: a damaged one
// lacks its due date or its rate, and the settlement drops it with its deposit back.
struct Contract {
  std::string line;
  std::optional<DueDate> due;
  std::optional<double> rate;
  bool sells = false;  // a dollar sell; anything else settles as a dollar buy
};

// The contract a line describes.
Contract contractof(std::string line);

// Whether a contract due at `due` has fallen due when the most recent tick was in month
// `curmonth` of `year`. curmonth 0 means that tick was the year end, which closed December of the
// year before: `year` has already moved on, but no month of it has been traded yet.
bool contractisdue(DueDate due, int year, int curmonth);

}  // namespace zen
