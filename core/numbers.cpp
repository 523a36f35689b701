// Number-to-text conversions of the game and the matching reader.
#include "core/numbers.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace zen {

std::string numtext(double v) {
  if (v == 0) return "0";  // also folds -0
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  std::string s(buf);
  // %g writes exponents as e+20 / e-05; the classic form is E+20 / E-05.
  if (auto e = s.find('e'); e != std::string::npos) s[e] = 'E';
  return s;
}

std::string filenum(double v) {
  std::string s = numtext(v);
  if (s.rfind("0.", 0) == 0)
    s.erase(0, 1);
  else if (s.rfind("-0.", 0) == 0)
    s.erase(1, 1);
  return (v < 0 ? "" : " ") + s + " ";
}

bool parsenum(const std::string& text, double& out) {
  std::size_t b = 0, e = text.size();
  while (b < e && text[b] == ' ') ++b;
  while (e > b && text[e - 1] == ' ') --e;
  if (b == e) return false;
  std::string t = text.substr(b, e - b);
  // Only plain decimals: a sign, digits and at most one point. strtod alone would also take
  // hex, "inf", "nan" and exponents, none of which the game writes.
  std::size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
  bool digit = false, point = false;
  for (; i < t.size(); ++i) {
    if (t[i] >= '0' && t[i] <= '9')
      digit = true;
    else if (t[i] == '.' && !point)
      point = true;
    else
      return false;
  }
  if (!digit) return false;
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(t.c_str(), &end);
  if (errno == ERANGE || !std::isfinite(v)) return false;
  out = v;
  return true;
}

}  // namespace zen
