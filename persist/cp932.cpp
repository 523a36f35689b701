// CP932 conversions from the tables that tools/gen-cp932 writes from glibc's iconv, so that they
// behave as iconv's CP932 does on every input, on every C library.
#include "persist/cp932.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

namespace zen {
namespace {

#include "persist/cp932table.inc"

void pututf8(std::uint32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {  // the tables hold no code point beyond the Basic Multilingual Plane
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The next code point of well-formed UTF-8 (no overlong forms, no surrogates, nothing past
// U+10FFFF, no sequence cut short), advancing i; false for anything else.
bool getutf8(std::string_view s, std::size_t& i, std::uint32_t& cp) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b = byte(i);
  std::size_t n;
  std::uint32_t min;
  if (b < 0x80) {
    cp = b;
    ++i;
    return true;
  } else if (b >= 0xC2 && b <= 0xDF) {
    n = 1, cp = b & 0x1F, min = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 2, cp = b & 0x0F, min = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 3, cp = b & 0x07, min = 0x10000;
  } else {
    return false;
  }
  if (s.size() - i <= n) return false;
  for (std::size_t k = 1; k <= n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  i += n + 1;
  return true;
}

// The bytes written for each code point of the Basic Multilingual Plane (kNone: none), made
// once from the decoding tables: the last byte sequence that reads as the character, unless
// kWrittenOtherwise says otherwise. No byte sequence is 0xFFFF (0xFF begins none), so kNone
// cannot be taken for one.
static_assert(kRow[0xFF] == 0);
const std::vector<std::uint16_t>& encoder() {
  static const std::vector<std::uint16_t> table = [] {
    std::vector<std::uint16_t> t(0x10000, kNone);
    for (unsigned b = 0; b < 256; ++b)
      if (kSingle[b] != kNone) t[kSingle[b]] = static_cast<std::uint16_t>(b);
    for (unsigned lead = 0; lead < 256; ++lead) {
      if (kRow[lead] == 0) continue;
      for (unsigned trail = kTrailFirst; trail <= kTrailLast; ++trail) {
        const std::uint16_t cp = kDouble[kRow[lead] - 1][trail - kTrailFirst];
        if (cp != kNone) t[cp] = static_cast<std::uint16_t>(lead << 8 | trail);
      }
    }
    for (const Char932& c : kWrittenOtherwise) t[c.cp] = c.bytes;
    return t;
  }();
  return table;
}

}  // namespace

bool tocp932(std::string_view utf8, std::string& out) {
  out.clear();
  const std::vector<std::uint16_t>& written = encoder();
  for (std::size_t i = 0; i < utf8.size();) {
    std::uint32_t cp;
    if (!getutf8(utf8, i, cp)) return false;
    if (cp < written.size() && written[cp] != kNone) {
      const std::uint16_t bytes = written[cp];
      if (bytes > 0xFF) out += static_cast<char>(bytes >> 8);
      out += static_cast<char>(bytes & 0xFF);
      continue;
    }
    if (std::none_of(std::begin(kIgnored), std::end(kIgnored),
                     [cp](const Range932& r) { return cp >= r.first && cp <= r.last; }))
      return false;
  }
  return true;
}

bool fromcp932(std::string_view bytes, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (kSingle[b] != kNone) {
      pututf8(kSingle[b], out);
      continue;
    }
    if (kRow[b] == 0 || i + 1 == bytes.size()) return false;
    const auto t = static_cast<unsigned char>(bytes[++i]);
    if (t < kTrailFirst || t > kTrailLast) return false;
    const std::uint16_t cp = kDouble[kRow[b] - 1][t - kTrailFirst];
    if (cp == kNone) return false;
    pututf8(cp, out);
  }
  return true;
}

}  // namespace zen
