// Number-to-text conversions of the game and the matching reader.
#include "core/numbers.h"

#include <fast_float/fast_float.h>
#include <fmt/compile.h>
#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <system_error>

namespace zen {

namespace {

// The plain form is printf's %.15G: v rounded to 15 significant digits, written without an
// exponent when the rounded value's power of ten lies in -4..14, trailing zeros dropped. It is
// built here from the shortest digits that read back as v, which {fmt} gives quickly, rather
// than from v's exact binary value, which is several times slower to round: the rate boxes and
// the total are written on every tick.
//
// Rounding the shortest digits S gives what rounding v itself gives, unless a midpoint between
// two 15-digit numbers lies between them. Such a midpoint M has 16 digits and ends in 5. v is
// within half an ulp of S, so M would be within half an ulp too and read back as v: S could
// not have 17 digits then (M is shorter), nor 16 (M is nearer to v), and with at most 15 no
// rounding happens. So the only doubtful case is S = M itself, which goes to {fmt}'s exact
// rounding. All of this holds where half an ulp is less than half a unit of the 15th digit: for
// every normal double.
struct Digits {
  char d[24];  // the significant digits, no leading or trailing zeros
  int n = 0;   // how many
  int exp = 0; // the power of ten of the first
};

// The shortest digits of a finite, non-zero |v|, from {fmt}'s shortest form ("811.5",
// "0.0001", "6e+20", "1.2345678901234568e+17").
Digits shortest(double a) {
  char buf[40];
  char* end = fmt::format_to(buf, FMT_COMPILE("{}"), a);
  Digits r;
  int point = -1;   // digits before the point, counting leading zeros as digits
  int leading = 0;  // zeros before the first significant digit
  int count = 0;    // digits read
  const char* p = buf;
  for (; p < end && *p != 'e'; ++p) {
    if (*p == '.') {
      point = count;
      continue;
    }
    if (r.n == 0 && *p == '0') {
      ++leading;
    } else {
      r.d[r.n++] = *p;
    }
    ++count;
  }
  if (point < 0) point = count;
  int e10 = 0;
  if (p < end) {  // e+20, e-05
    const bool minus = p[1] == '-';
    for (p += 2; p < end; ++p) e10 = e10 * 10 + (*p - '0');
    if (minus) e10 = -e10;
  }
  while (r.n > 0 && r.d[r.n - 1] == '0') --r.n;
  r.exp = point - leading - 1 + e10;
  return r;
}

// Rounds to 15 digits, upwards when what is cut off is more than half; false for a cut of
// exactly half.
bool roundto15(Digits& x) {
  if (x.n <= 15) return true;
  const char first = x.d[15];
  if (first == '5' && x.n == 16) return false;
  x.n = 15;
  if (first >= '5') {
    int i = 14;
    while (i >= 0 && x.d[i] == '9') --i;
    if (i < 0) {  // 999999999999999|5... becomes 1 with the next power of ten
      x.d[0] = '1';
      x.n = 1;
      ++x.exp;
    } else {
      ++x.d[i];
      x.n = i + 1;
    }
  }
  while (x.n > 0 && x.d[x.n - 1] == '0') --x.n;
  return true;
}

// Writes digits as %.15G does after rounding.
std::string gform(bool negative, const Digits& x) {
  std::string s;
  if (negative) s += '-';
  if (x.exp < -4 || x.exp >= 15) {
    s += x.d[0];
    if (x.n > 1) {
      s += '.';
      s.append(x.d + 1, static_cast<std::size_t>(x.n - 1));
    }
    const int e = x.exp < 0 ? -x.exp : x.exp;
    s += x.exp < 0 ? "E-" : "E+";
    if (e < 10) s += '0';
    s += std::to_string(e);
  } else if (x.exp < 0) {
    s += "0.";
    s.append(static_cast<std::size_t>(-x.exp - 1), '0');
    s.append(x.d, static_cast<std::size_t>(x.n));
  } else {
    const int whole = x.exp + 1;
    if (x.n <= whole) {
      s.append(x.d, static_cast<std::size_t>(x.n));
      s.append(static_cast<std::size_t>(whole - x.n), '0');
    } else {
      s.append(x.d, static_cast<std::size_t>(whole));
      s += '.';
      s.append(x.d + whole, static_cast<std::size_t>(x.n - whole));
    }
  }
  return s;
}

// Reads a decimal that has already been checked to be one: digits with at most one point, an
// optional minus sign and, for the file's exponent form, E and a signed exponent. Exact (the
// nearest double) and independent of the process locale. A number too large for a double is
// refused, and so is one too small to be anything but zero although it has a digit that is not.
bool exact(std::string_view t, double& out) {
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  double v = 0;
  auto res = fast_float::from_chars(t.data(), t.data() + t.size(), v);
  if (res.ec != std::errc() || res.ptr != t.data() + t.size() || !std::isfinite(v)) return false;
  if (v == 0) {
    const auto mantissa = t.substr(0, t.find_first_of("Ee"));
    if (std::any_of(mantissa.begin(), mantissa.end(), [](char c) { return c >= '1' && c <= '9'; }))
      return false;
  }
  out = v;
  return true;
}

// Whole numbers and numbers of whole hundredths below 1E+15, which most money and rates of the
// game are: written with integer arithmetic alone, which is quicker still, above all in
// WebAssembly, where the shortest digits need 128-bit products that it lacks. A decimal of at
// most 15 digits that reads back as v is the only one (two of them lie further apart than a
// double's ulp) and is what %.15G writes; r / scale is the double nearest to the decimal, so
// comparing it with v tells whether the decimal reads back as v.
char* fewdecimals(double v, char* buf) {
  for (const int decimals : {0, 2}) {
    const double scale = decimals == 0 ? 1.0 : 100.0;
    const double r = std::nearbyint(v * scale);
    if (!(std::fabs(r) < 1e15) || r / scale != v) continue;
    char digits[24];
    const auto n = static_cast<long long>(std::fabs(r));
    char* end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    int count = static_cast<int>(end - digits);
    char* p = buf;
    if (v < 0) *p++ = '-';
    if (count <= decimals) {  // 0.05
      *p++ = '0';
      *p++ = '.';
      for (int i = count; i < decimals; ++i) *p++ = '0';
      p = std::copy(digits, end, p);
    } else {
      p = std::copy(digits, end - decimals, p);
      if (decimals > 0) {
        *p++ = '.';
        p = std::copy(end - decimals, end, p);
      }
    }
    if (decimals > 0)
      while (p[-1] == '0') --p;  // 96.10 is 96.1; 96.00 was whole and written above
    return p;
  }
  return nullptr;
}

}  // namespace

std::string numtext(double v) {
  if (v == 0) return "0";  // also folds -0
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  // Independent of the process locale: a decimal comma never reaches a caption or the save
  // file, whatever the desktop's language.
  // Subnormal numbers have fewer than 15 digits' precision, so their shortest digits say
  // nothing about the rounded ones; like the doubtful midpoints they take {fmt}'s exact
  // rounding, which is printf's, ties to even.
  char buf[48];
  if (const char* end = fewdecimals(v, buf)) return std::string(buf, static_cast<std::size_t>(end - buf));
  const double a = std::fabs(v);
  Digits x;
  if (a < std::numeric_limits<double>::min() || !roundto15(x = shortest(a)))
    return fmt::format(FMT_COMPILE("{:.15G}"), v);
  return gform(v < 0, x);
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
  const std::string_view t = std::string_view(text).substr(b, e - b);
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
  return digit && exact(t, out);
}

bool readdecimal(std::string_view text, double& out) { return exact(text, out); }

}  // namespace zen
