// Number-to-text conversions of the game and the matching reader.
#include "core/numbers.h"

#include <charconv>

namespace zen {

namespace {

// The shortest fixed form of v that reads back as v, when it has at most 15 significant digits
// and lies where %.15g writes no exponent (1E-4 <= |v| < 1E+15). That form is then exactly
// what %.15g writes: v is within half an ulp of it, and half an ulp of a double is less than
// half a unit of the 15th digit, so rounding to 15 digits lands on it too. Rates, money and
// chart heights take this path; it is several times faster than rounding to a precision, and
// the rate boxes and the total are written on every tick.
const char* shortfixed(double v, char* buf, char* last) {
  const double a = std::fabs(v);
  if (!(a >= 1e-4 && a < 1e15)) return nullptr;
  auto r = std::to_chars(buf, last, v, std::chars_format::fixed);
  if (r.ec != std::errc()) return nullptr;
  int digits = 0;
  bool started = false;
  for (const char* p = buf; p < r.ptr; ++p) {
    if (*p < '0' || *p > '9') continue;
    started = started || *p != '0';
    if (started) ++digits;
  }
  return digits <= 15 ? r.ptr : nullptr;
}

}  // namespace

std::string numtext(double v) {
  if (v == 0) return "0";  // also folds -0
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  // to_chars is printf's %.15g without the locale: a decimal comma never reaches a caption
  // or the save file, whatever the desktop's language.
  char buf[48];
  if (const char* end = shortfixed(v, buf, buf + sizeof buf))
    return std::string(buf, static_cast<std::size_t>(end - buf));
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
  std::string s(buf, res.ptr);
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
  // Only plain decimals: a sign, digits and at most one point. A bare number reader would also take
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
  if (t[0] == '+') t.erase(0, 1);
  double v = 0;
  auto res = std::from_chars(t.data(), t.data() + t.size(), v);
  if (res.ec != std::errc() || res.ptr != t.data() + t.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

}  // namespace zen
