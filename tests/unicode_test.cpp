#include "tables/unicode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>
#if __has_include(<iconv.h>)
#include <iconv.h>
#endif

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
  EXPECT_EQ(Utf16ToCp1251(Cp1251ToUtf16(all)), all);
  EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(all)), all);
}

// The conversion of UTF-16LE bytes from a table file takes a short way for
// plain characters; every short text built from units on both sides of
// each of its edges (zero, marks, surrogates, characters cp1251 lacks) must
// come out as the conversion of code units gives it, whole or cut in its
// last unit.
TEST(Utf16ToCp1251Test, FileBytesConvertAsCodeUnitsDo) {
  const char16_t units[] = {0,      u'a',   u'\u0418', u'\u0306', u'\u0308', u'\u0301', u'\u02FF', 0x036F,
                            0x0370, 0x0482, 0x0483,    u'\u0490', u'\u2013', u'\u4E00', 0xD83D,    0xDE00};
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
      std::size_t expectedReplaced = 0;
      const std::string expected = "x" + Utf16ToCp1251(text, &expectedReplaced);
      std::string got = "x";  // appends after what is there
      EXPECT_EQ(AppendUtf16LeAsCp1251(got, bytes.data(), bytes.size()), expectedReplaced);
      EXPECT_EQ(got, expected) << "units " << code << " of length " << length;
      // Without its last byte, the last unit keeps only its low byte; an
      // exact copy lets a read past the bytes show under the sanitizer.
      const std::vector<std::uint8_t> cutBytes(bytes.begin(), bytes.end() - 1);
      std::u16string cutText = text;
      cutText.back() = static_cast<char16_t>(cutText.back() & 0xFF);
      std::size_t cutReplaced = 0;
      const std::string cutExpected = Utf16ToCp1251(cutText, &cutReplaced);
      std::string cutGot;
      EXPECT_EQ(AppendUtf16LeAsCp1251(cutGot, cutBytes.data(), cutBytes.size()), cutReplaced);
      EXPECT_EQ(cutGot, cutExpected) << "cut units " << code << " of length " << length;
    }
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

TEST(Utf16ToCp1251Test, JoinsDropsAndReplaces) {
  struct Case {
    const char* what;
    std::u16string in;
    std::string out;
    std::size_t replaced;
  };
  const Case cases[] = {
      {"И + breve joins to Й", u"\u0418\u0306", "\xC9", 0},
      {"е + diaeresis joins to ё", u"\u0435\u0308", "\xB8", 0},
      {"к + acute joins to ќ", u"\u043A\u0301", "\x9D", 0},
      {"a mark with nothing to join is dropped", u"a\u0301b", "ab", 0},
      {"a Hebrew point with nothing to join is dropped", u"a\u05B7b", "ab", 0},
      {"an Arabic vowel mark is dropped", u"a\u064E\u0651", "a", 0},
      {"Indic signs are dropped", u"a\u093C\u094Db\u0E31", "ab", 0},
      {"an enclosing mark is dropped", u"1\u20DD\uA670", "1", 0},
      {"the last marks of the BMP are dropped", u"a\uFE2F\uFE00", "a", 0},
      {"a mark that cannot be joined is dropped after a letter that composes with others", u"\u0418\u05B7",
       "\xC8", 0},
      {"a spacing mark is a character cp1251 lacks", u"a\u0903", "a?", 1},
      {"a missing character becomes ?", u"x\u00E4y", "x?y", 1},
      {"a surrogate pair is one character", u"\U0001F600", "?", 1},
      {"conversion ends at a zero unit", std::u16string(u"ab\0cd", 5), "ab", 0},
      {"no units give empty text", u"", "", 0},
  };
  for (const Case& c : cases) {
    std::size_t replaced = 0;
    EXPECT_EQ(Utf16ToCp1251(c.in, &replaced), c.out) << c.what;
    EXPECT_EQ(replaced, c.replaced) << c.what;
  }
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
