// The program's own CP932 conversions: the characters the game writes, the damage the reader
// refuses, and on glibc every code point and every short byte sequence against iconv.
#include "persist/cp932.h"

#include <gtest/gtest.h>

#include <string>

#if defined(__GLIBC__)
#include <iconv.h>

#include <cerrno>
#endif

namespace zen {
namespace {

TEST(Cp932, TheGamesCharacters) {
  struct {
    const char* text;
    const char* bytes;
  } cases[] = {
      {"－", "\x81\x7c"},  // FULLWIDTH HYPHEN-MINUS, which plain Shift-JIS lacks
      {"～", "\x81\x60"},  // FULLWIDTH TILDE
      {"①", "\x87\x40"},  // an NEC special character
      {"￢", "\x81\xca"},
      {"ⅰ", "\xfa\x40"},  // written in the IBM extension, although the NEC-selected copy reads as it too
      {"2年7月に$１０億を72.03円/$", "2\x94\x4e" "7\x8c\x8e\x82\xc9$\x82\x50\x82\x4f\x89\xad\x82\xf0" "72.03\x89\x7e/$"},
      {"\\~", "\\~"},      // ASCII stays ASCII: no yen sign, no overline
      {"ｾﾞﾆﾄﾛﾝ", "\xbe\xde\xc6\xc4\xdb\xdd"},
      {"\xee\x80\x80", "\xf0\x40"},  // the first user-defined character
      {"", ""},
  };
  for (const auto& c : cases) {
    std::string out;
    ASSERT_TRUE(tocp932(c.text, out)) << c.text;
    EXPECT_EQ(out, c.bytes) << c.text;
    std::string back;
    ASSERT_TRUE(fromcp932(c.bytes, back)) << c.text;
    EXPECT_EQ(back, c.text);
  }
  std::string out;
  ASSERT_TRUE(fromcp932("\xee\xef", out));
  EXPECT_EQ(out, "ⅰ");
  EXPECT_TRUE(tocp932("¥", out)) << "written as the byte that Windows shows as ¥";
  EXPECT_EQ(out, "\\");
}

TEST(Cp932, RefusesWhatItCannotConvert) {
  std::string out;
  for (const char* bytes : {"\x80", "\xa0", "\xfd", "\xff", "\x81", "ab\x82", "\x81\x20", "\x81\x7f", "\x85\x40",
                            "\xeb\x40", "\xfc\x50", "\x81\xfd"})
    EXPECT_FALSE(fromcp932(bytes, out)) << testing::PrintToString(std::string(bytes));
  for (const char* text : {"€", "한", "😀", "\x80", "\xc0\xaf", "\xe0\x80\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80",
                           "\xe3\x81", "a\xff"})
    EXPECT_FALSE(tocp932(text, out)) << testing::PrintToString(std::string(text));
}

#if defined(__GLIBC__)

// glibc's own conversion, the model of the tables.
class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() {
    if (ok()) iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  bool operator()(std::string_view in, std::string& out) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char buf[64];
    char* src = const_cast<char*>(in.data());
    std::size_t srcleft = in.size();
    char* dst = buf;
    std::size_t dstleft = sizeof buf;
    const bool good = iconv(cd_, &src, &srcleft, &dst, &dstleft) != static_cast<std::size_t>(-1) &&
                      iconv(cd_, nullptr, nullptr, &dst, &dstleft) != static_cast<std::size_t>(-1);
    out.assign(buf, static_cast<std::size_t>(dst - buf));
    return good;
  }

 private:
  iconv_t cd_;
};

std::string utf8(char32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

// Converts with both and reports the first input on which they differ.
template <typename Ours>
class Agree {
 public:
  Agree(const char* to, const char* from, Ours ours) : theirs_(to, from), ours_(ours) {}
  bool operator()(const std::string& in) {
    std::string a, b;
    const bool ta = theirs_(in, a), ob = ours_(in, b);
    if (ta == ob && (!ta || a == b)) return true;
    ADD_FAILURE() << testing::PrintToString(in) << ": iconv " << (ta ? testing::PrintToString(a) : "refuses")
                  << ", ours " << (ob ? testing::PrintToString(b) : "refuses");
    return false;
  }
  bool ok() const { return theirs_.ok(); }

 private:
  Iconv theirs_;
  Ours ours_;
};

TEST(Cp932, WritesEveryCodePointAsIconvDoes) {
  Agree agree("CP932", "UTF-8", tocp932);
  ASSERT_TRUE(agree.ok());
  for (char32_t cp = 0; cp <= 0x10FFFF; ++cp)
    if ((cp < 0xD800 || cp > 0xDFFF) && !agree(utf8(cp))) return;
  // What is no UTF-8: every string of one or two bytes, every three bytes that begin with a
  // lead byte of three or four, and four bytes with the third a continuation byte or not.
  std::string s;
  for (unsigned a = 0; a < 256; ++a) {
    if (!agree(std::string(1, static_cast<char>(a)))) return;
    for (unsigned b = 0; b < 256; ++b)
      if (!agree({static_cast<char>(a), static_cast<char>(b)})) return;
  }
  for (unsigned a = 0xE0; a < 0x100; ++a)
    for (unsigned b = 0; b < 256; ++b)
      for (unsigned c = 0; c < 256; ++c)
        if (!agree({static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)})) return;
  for (unsigned a = 0xF0; a < 0xF8; ++a)
    for (unsigned b = 0x80; b < 0xC0; ++b)
      for (unsigned c : {0x41u, 0x80u, 0xBFu, 0xC0u})
        for (unsigned d = 0; d < 256; ++d)
          if (!agree({static_cast<char>(a), static_cast<char>(b), static_cast<char>(c), static_cast<char>(d)}))
            return;
}

TEST(Cp932, ReadsEveryByteSequenceAsIconvDoes) {
  Agree agree("UTF-8", "CP932", fromcp932);
  ASSERT_TRUE(agree.ok());
  // Every string of one and two bytes, and every three bytes after a byte that begins a
  // two-byte character, which covers each character followed by each other byte.
  for (unsigned a = 0; a < 256; ++a) {
    if (!agree(std::string(1, static_cast<char>(a)))) return;
    for (unsigned b = 0; b < 256; ++b)
      if (!agree({static_cast<char>(a), static_cast<char>(b)})) return;
  }
  for (unsigned a = 0x81; a < 0x100; ++a) {
    if (a >= 0xA0 && a < 0xE0) continue;
    for (unsigned b = 0; b < 256; ++b)
      for (unsigned c = 0; c < 256; ++c)
        if (!agree({static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)})) return;
  }
}

#endif

}  // namespace
}  // namespace zen
