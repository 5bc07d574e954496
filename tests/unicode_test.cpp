#include "tables/unicode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <vector>
#if __has_include(<iconv.h>)
#include <iconv.h>
#endif

#include "tables/cell_encoding.h"

namespace orvanel {
namespace {

TEST(Cp1251Test, MapsEveryByteToItsWindowsCharacter) {
  struct Case {
    unsigned char byte;
    char16_t unit;
  };
  const Case cases[] = {
      {0x41, u'A'},      {0x80, u'\u0402'}, {0x88, u'\u20AC'}, {0x98, u'\u0098'}, {0xA8, u'\u0401'},
      {0xB9, u'\u2116'}, {0xC0, u'\u0410'}, {0xFF, u'\u044F'}, {0xB8, u'\u0451'}, {0xA0, u'\u00A0'},
  };
  for (const Case& c : cases) EXPECT_EQ(Cp1251ToUnicode(c.byte), c.unit) << int(c.byte);
}

TEST(Cp1251Test, EveryByteSurvivesUtf16AndUtf8RoundTrips) {
  std::string all;
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(Utf16ToCp1251Strict(Cp1251ToUtf16(all)), all);
  EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(all)), all);
}

// The conversion of UTF-16LE bytes from a table file takes a short way for
// plain characters; every short text built from units on both sides of
// each of its edges (zero, marks, surrogates, the ends of the one-, two- and
// three-byte forms) must come out as the conversion of code units gives it,
// up to its first zero unit, whole or cut in its last unit, and come back
// from WTF-8 unit for unit.
TEST(Utf16ToWtf8Test, FileBytesConvertAsCodeUnitsDoAndComeBackWhole) {
  const char16_t units[] = {0,      u'a',   0x7F,   0x80,   u'\u0418', u'\u0306', 0x07FF, 0x0800,
                            0x4E00, 0xD7FF, 0xD83D, 0xDBFF, 0xDC00,    0xDE00,    0xE000, 0xFFFF};
  const std::size_t n = std::size(units);
  for (std::size_t length = 1; length <= 3; ++length) {
    std::size_t combinations = 1;
    for (std::size_t k = 0; k < length; ++k) combinations *= n;
    for (std::size_t code = 0; code < combinations; ++code) {
      std::u16string text;
      std::vector<std::uint8_t> bytes;
      for (std::size_t k = 0, rest = code; k < length; ++k, rest /= n) {
        text.push_back(units[rest % n]);
        bytes.push_back(static_cast<std::uint8_t>(text.back() & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(text.back() >> 8));
      }
      const std::u16string upToZero = text.substr(0, text.find(u'\0'));
      std::string got = "x";  // appends after what is there
      EXPECT_EQ(AppendUtf16LeAsWtf8(got, bytes.data(), bytes.size()), upToZero.size() < text.size())
          << "units " << code << " of length " << length;
      EXPECT_EQ(got, "x" + Utf16ToWtf8(upToZero)) << "units " << code << " of length " << length;
      EXPECT_EQ(Wtf8ToUtf16(got.substr(1)), upToZero) << "units " << code << " of length " << length;
      EXPECT_TRUE(IsWtf8WithoutZero(got.substr(1))) << "units " << code << " of length " << length;
      std::vector<std::uint8_t> back;
      EXPECT_EQ(AppendWtf8AsUtf16Le(back, got.substr(1)), upToZero.size());
      EXPECT_EQ(back, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 2 * upToZero.size()));
      // Without its last byte, the last unit keeps only its low byte; an
      // exact copy lets a read past the bytes show under the sanitizer.
      const std::vector<std::uint8_t> cutBytes(bytes.begin(), bytes.end() - 1);
      std::u16string cutText = text;
      cutText.back() = static_cast<char16_t>(cutText.back() & 0xFF);
      std::string cutGot;
      AppendUtf16LeAsWtf8(cutGot, cutBytes.data(), cutBytes.size());
      EXPECT_EQ(cutGot, Utf16ToWtf8(cutText.substr(0, cutText.find(u'\0'))))
          << "cut units " << code << " of length " << length;
    }
  }
}

// WTF-8 is told from other bytes: a lone surrogate has its three bytes, a
// pair only its four-byte form; a zero byte, a byte that starts nothing and
// an overlong form are refused.
TEST(Utf16ToWtf8Test, TellsWtf8AndFindsLoneSurrogates) {
  struct Case {
    const char* what;
    std::string text;
    bool valid;
    std::size_t loneAt;
  };
  const std::size_t none = std::string::npos;
  const Case cases[] = {
      {"plain UTF-8", "é\xC5\x82и\xCC\x86", true, none},
      {"a lone trail surrogate", "a\xED\xB0\x80", true, 1},
      {"a lone lead surrogate at the end", "\xED\xA0\xBD", true, 0},
      {"a pair in its four-byte form", "\xF0\x9F\x98\x80", true, none},
      {"a pair as two surrogates", "\xED\xA0\xBD\xED\xB8\x80", false, 0},
      {"a trail before a lead", "\xED\xB8\x80\xED\xA0\xBD", true, 0},
      {"Hangul before the surrogates", "\xED\x9F\xBF", true, none},
      {"a zero byte", std::string("a\0b", 3), false, none},
      {"a byte that starts nothing", "\x80", false, none},
      {"an overlong form", "\xC0\xAF", false, none},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsWtf8WithoutZero(c.text), c.valid) << c.what;
    EXPECT_EQ(FindLoneSurrogate(c.text), c.loneAt) << c.what;
  }
}

// UTF-8 is converted with a look ahead for marks only where one can start;
// every short text of characters on both sides of those edges (and bytes
// that are no UTF-8) must convert as its UTF-16 form does.
TEST(Utf8ToCp1251Test, ConvertsAsItsUtf16FormDoes) {
  const char* pieces[] = {"a",
                          "\xD0\x98" /* И */,
                          "\xCC\x86" /* U+0306 */,
                          "\xCC\x81" /* U+0301 */,
                          "\xCB\xBF" /* U+02FF */,
                          "\xCD\xAF" /* U+036F */,
                          "\xCD\xB0" /* U+0370 */,
                          "\xD2\x82" /* U+0482 */,
                          "\xD2\x83" /* U+0483 */,
                          "\xD2\x90" /* Ґ */,
                          "\xE2\x80\x93" /* – */,
                          "\xE4\xB8\x80" /* U+4E00 */,
                          "\xF0\x9F\x98\x80" /* U+1F600 */,
                          "\x80",
                          "\xD0"};
  const std::size_t n = std::size(pieces);
  for (std::size_t length = 1; length <= 3; ++length) {
    std::size_t combinations = 1;
    for (std::size_t k = 0; k < length; ++k) combinations *= n;
    for (std::size_t code = 0; code < combinations; ++code) {
      std::string text;
      for (std::size_t k = 0, rest = code; k < length; ++k, rest /= n) text += pieces[rest % n];
      EXPECT_EQ(Utf8ToCp1251(text), Utf16ToCp1251Strict(Utf8ToUtf16(text)))
          << "pieces " << code << " of " << length;
    }
  }
}

TEST(Utf16ToCp1251Test, JoinsWhatCp1251HasAsOneLetterAndRefusesTheRest) {
  struct Case {
    const char* what;
    std::u16string in;
    std::optional<std::string> out;
  };
  const Case cases[] = {
      {"И + breve joins to Й", u"\u0418\u0306", "\xC9"},
      {"е + diaeresis joins to ё", u"\u0435\u0308", "\xB8"},
      {"к + acute joins to ќ", u"\u043A\u0301", "\x9D"},
      {"a mark with nothing to join", u"a\u0301b", std::nullopt},
      {"a Hebrew point", u"a\u05B7b", std::nullopt},
      {"an enclosing mark", u"1\u20DD", std::nullopt},
      {"a mark after a letter that composes with others", u"\u0418\u05B7", std::nullopt},
      {"a character cp1251 lacks", u"x\u00E4y", std::nullopt},
      {"a surrogate pair", u"\U0001F600", std::nullopt},
      {"a lone surrogate", std::u16string(1, char16_t{0xDC00}), std::nullopt},
      {"a zero unit", std::u16string(u"ab\0cd", 5), std::nullopt},
      {"no units give empty text", u"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf16ToCp1251Strict(c.in), c.out) << c.what;
}

TEST(Utf8ToCp1251Test, RefusesWhatCp1251CannotHold) {
  EXPECT_EQ(Utf8ToCp1251("Привет, №1"), std::string("\xCF\xF0\xE8\xE2\xE5\xF2, \xB9"
                                                    "1"));
  EXPECT_EQ(Utf8ToCp1251("日本"), std::nullopt);
  EXPECT_EQ(Utf8ToCp1251("\xC3\x28"), std::nullopt);   // not UTF-8
  EXPECT_EQ(Utf8ToCp1251("a\xCC\x81"), std::nullopt);  // a mark that cannot be joined
}

// UTF-16 becomes UTF-8 of one to four bytes on both sides of each length's
// edge; a lone surrogate becomes U+FFFD.
TEST(Utf16ToUtf8Test, EncodesEveryLengthAndReplacesLoneSurrogates) {
  const struct {
    std::u16string units;
    std::string utf8;
  } cases[] = {
      {u"\u007F", "\x7F"},
      {u"\u0080", "\xC2\x80"},
      {u"\u07FF", "\xDF\xBF"},
      {u"\u0800", "\xE0\xA0\x80"},
      {u"\uFFFF", "\xEF\xBF\xBF"},
      {u"\U00010000", "\xF0\x90\x80\x80"},
      {u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
      {std::u16string(1, char16_t{0xD800}) + u"a",
       "\xEF\xBF\xBD"
       "a"},
      {u"a" + std::u16string(1, char16_t{0xDC00}), "a\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf16ToUtf8(c.units), c.utf8) << c.utf8;
}

// What each encoding's cells take from text, and how they give it back.
TEST(CellEncodingTest, EachEncodingHoldsWhatItCanAndGivesItBack) {
  struct Case {
    const char* what;
    TextEncoding encoding;
    std::string text;                 // UTF-8, or WTF-8 for a lone surrogate
    std::optional<std::string> cell;  // nothing when the cell cannot hold it
  };
  const Case cases[] = {
      {"cp1251: Cyrillic, one byte a letter", TextEncoding::Cp1251, "Меч №1", "\xCC\xE5\xF7 \xB9\x31"},
      {"cp1251: a letter it lacks", TextEncoding::Cp1251, "é", std::nullopt},
      {"cp1251: и and a breve joined", TextEncoding::Cp1251, "и\xCC\x86", "\xE9"},
      {"cp1251: a lone surrogate", TextEncoding::Cp1251, "\xED\xB0\x80", std::nullopt},
      {"UTF-16: letters beyond cp1251 as they are", TextEncoding::Utf16, "Épée Łódź 日本 😀",
       "Épée Łódź 日本 😀"},
      {"UTF-16: и and a breve kept apart", TextEncoding::Utf16, "и\xCC\x86", "и\xCC\x86"},
      {"UTF-16: a lone surrogate", TextEncoding::Utf16, "a\xED\xB0\x80", "a\xED\xB0\x80"},
      {"UTF-16: a pair split into surrogates", TextEncoding::Utf16, "\xED\xA0\xBD\xED\xB8\x80", std::nullopt},
      {"UTF-16: a zero character", TextEncoding::Utf16, std::string("a\0b", 3), std::nullopt},
      {"UTF-16: bytes that are no UTF-8", TextEncoding::Utf16, "\xC3\x28", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextToCell(c.encoding, c.text), c.cell) << c.what;
    if (!c.cell) continue;
    EXPECT_EQ(Utf16ToCell(c.encoding, Wtf8ToUtf16(c.text)), c.cell) << c.what << ": from its units";
    const std::u16string units = CellToUtf16(c.encoding, *c.cell);
    EXPECT_EQ(CellUtf16Length(c.encoding, *c.cell), units.size()) << c.what;
    EXPECT_EQ(Utf16ToCell(c.encoding, units), c.cell) << c.what << ": back from its units";
    std::string utf8;
    const bool whole = AppendCellAsUtf8(utf8, c.encoding, *c.cell);
    EXPECT_EQ(whole, !CellHoldsLoneSurrogate(c.encoding, *c.cell)) << c.what;
    EXPECT_EQ(CellToWtf8(c.encoding, *c.cell), c.encoding == TextEncoding::Utf16 ? *c.cell : utf8) << c.what;
  }
  // UTF-8 has no lone surrogate: it is shown as U+FFFD.
  EXPECT_EQ(CellToUtf8(TextEncoding::Utf16, "a\xED\xB0\x80\x62"), "a\xEF\xBF\xBD\x62");
}

// The table agrees with the C library's own code page 1251 converter, where
// the system has one.
TEST(Cp1251Test, AgreesWithIconvWhereAvailable) {
#if __has_include(<iconv.h>)
  std::string all;
  for (int b = 0x80; b < 256; ++b)
    if (b != 0x98) all.push_back(static_cast<char>(b));
  iconv_t converter = iconv_open("UTF-8", "CP1251");
  // iconv_open reports failure as the pointer (iconv_t)-1.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  if (converter == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no CP1251 converter";
  std::string expected(all.size() * 4, '\0');
  char* in = all.data();
  char* out = expected.data();
  std::size_t inLeft = all.size(), outLeft = expected.size();
  const std::size_t converted = iconv(converter, &in, &inLeft, &out, &outLeft);
  iconv_close(converter);
  ASSERT_NE(converted, static_cast<std::size_t>(-1)) << "the converter refused a byte";
  expected.resize(expected.size() - outLeft);
  EXPECT_EQ(Cp1251ToUtf8(all), expected);
#else
  GTEST_SKIP() << "no iconv";
#endif
}

}  // namespace
}  // namespace orvanel
