/*
 * Encodes a year 2 game that owes both yen and dollars.
 */
#include "tests/qt/replay/savefixture.h"

#include "persist/savefile.h"

namespace zenqt {

std::string bankruptsave() {
  zen::SaveData s;
  s.yearbase = 300000000000;
  s.level = 2;
  s.principal = 300000000000;
  s.year = 2;
  s.ttsrate = 101.05;
  s.ttbrate = 99.05;
  s.yenheld = -1000000000;
  s.dollarheld = -100000;
  s.chartx = 1400;
  s.ttsy = 1450;
  s.loan = 0;
  // A failed encoding comes back as an empty string.
  return zen::encode(s).value_or(std::string());
}


}  // namespace zenqt
