#include "tables/container.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace orvanel::test {
namespace {

// Fourteen UTF-16 units make the header 28 bytes long. The trailer's length byte is 12 for eleven
// characters because it counts the closing zero.
TEST(DatHeaderTest, IsTheVersionTextInUtf16AndTheTrailerIsALenString) {
  EXPECT_EQ(DatHeader(), Cat({B({'O', 0, 'r', 0, 'v', 0, 'a', 0, 'n', 0, 'e', 0, 'l', 0,
                                 '2', 0, 'V', 0, 'e', 0, 'r', 0, '4', 0, '1', 0, '2', 0})}));
  EXPECT_EQ(SafePackage(), Cat({B({0x0C}), T("SafePackage"), B({0})}));
}

TEST(CheckHeaderTest, FindsTheFirstRecordOffset) {
  Bytes otherVersion = DatHeader();
  // Offsets 22, 24 and 26 are the low bytes of the digits 4, 1 and 2, which CheckHeader accepts
  // changed; elsewhere the offset of the first differing byte is the result.
  otherVersion[22] = '9';
  otherVersion[24] = '9';
  otherVersion[26] = '9';
  Bytes partly = DatHeader();
  partly[6] = 'x';
  struct Case {
    const char* what;
    Bytes bytes;
    std::uint64_t offset;
  };
  const Case cases[] = {
      {"full header", DatFile({}, 0), 28},     {"other version digits", otherVersion, 28},
      {"no header", B({1, 0, 0, 0, 5}), 0},    {"empty file", {}, 0},
      {"header differs at byte 6", partly, 6},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckHeader(LoadBuffer(c.bytes)), c.offset) << c.what;
}

TEST(CompactLengthTest, UsesOneByteBelow63CharactersAndTwoFrom63) {
  std::vector<CompactLengthCase> cases = CompactLengthCases();
  cases.push_back({0, B({0x01})});  // never used for an empty text, but well formed
  for (const CompactLengthCase& c : cases) {
    RecordBuffer buffer;
    buffer.PutCompactLength(c.chars);
    EXPECT_EQ(buffer.bytes(), c.prefix) << c.chars << " characters";
  }
}

TEST(ReadTextTest, ReadsBackWhatTheWriterPutForEveryLength) {
  for (std::size_t n : {0u, 1u, 62u, 63u, 64u, 127u, 702u, 703u, 5000u, 16382u}) {
    std::string text(n, 'x');
    // The values run from 1 to 10 and so never put a zero inside the text.
    for (std::size_t i = 0; i < n; i += 7) text[i] = static_cast<char>(1 + i % 10);  // control bytes survive
    RecordBuffer buffer;
    buffer.PutCompactString(text);
    buffer.PutByte(0x77);
    const LoadBuffer data(buffer.Take());
    TextField field = ReadText(data, 0, LengthPrefix::CompactString);
    EXPECT_EQ(field.text, text) << n << " characters";
    EXPECT_EQ(data.At(field.next), 0x77) << n << " characters";
  }
}

TEST(ReadTextTest, LenStringPrefixIsOneByteEvenWhenItLooksCompact) {
  // A LenString of 63 characters has the length byte 0x40, which a
  // CompactString would take as the first of two.
  RecordBuffer buffer;
  const std::string text(63, 'q');
  buffer.PutLenString(text);
  const LoadBuffer data(buffer.Take());
  EXPECT_EQ(data.At(0), 0x40);
  EXPECT_EQ(ReadText(data, 0, LengthPrefix::LenString).text, text);
}

TEST(ReadTextTest, StopsAtTheEndOfTheLoadedBytes) {
  const LoadBuffer data(Cat({B({0x05}), T("abc")}));  // no terminating zero
  // The prefix promises four characters and a zero, but next follows what was read: one prefix
  // byte, three characters and one place for the zero make 5.
  TextField field = ReadText(data, 0, LengthPrefix::LenString);
  EXPECT_EQ(field.text, "abc");
  EXPECT_EQ(field.next, 5u);
  EXPECT_EQ(ReadText(data, 100, LengthPrefix::CompactString).next, 101u);  // past the end reads as empty
}

// Every code unit stays: characters cp1251 lacks, a decomposed letter and a
// lone surrogate, as WTF-8; a zero unit ends the text and is counted, and
// the field still ends after its byte count.
TEST(Utf16TextTest, KeepsEveryUnitUpToAZeroUnit) {
  // "А" (U+0410), "€" (U+20AC), "ä" (U+00E4), и (U+0438) + breve (U+0306),
  // a lone U+DC00.
  const LoadBuffer data(Cat(
      {Dword(12), B({0x10, 0x04, 0xAC, 0x20, 0xE4, 0x00, 0x38, 0x04, 0x06, 0x03, 0x00, 0xDC}), B({0x99})}));
  std::size_t endedAtZero = 0;
  Utf16Field field = ReadUtf16Text(data, 0, endedAtZero);
  EXPECT_EQ(field.text, "А€äи\xCC\x86\xED\xB0\x80");
  EXPECT_EQ(endedAtZero, 0u);
  EXPECT_EQ(data.At(field.next), 0x99);

  const LoadBuffer zero(Cat({Dword(6), B({'a', 0, 0, 0, 'b', 0}), B({0x99})}));
  field = ReadUtf16Text(zero, 0, endedAtZero);
  EXPECT_EQ(field.text, "a");
  EXPECT_EQ(endedAtZero, 1u);
  EXPECT_EQ(zero.At(field.next), 0x99);
}

TEST(Utf16TextTest, AHugeByteCountReadsOnlyTheLoadedBytes) {
  const LoadBuffer data(Cat({Dword(0xFFFFFFFF), B({'a', 0, 'b', 0})}));
  std::size_t endedAtZero = 0;
  Utf16Field field = ReadUtf16Text(data, 0, endedAtZero);
  EXPECT_EQ(field.text, "ab");
  EXPECT_EQ(field.next, 4u + 0xFFFFFFFEull);
}

TEST(Utf16TextTest, AByteBeyondTheEndOfTheFileCountsAsZero) {
  // The second unit's high byte lies past the end: 'b' with a zero byte.
  const LoadBuffer data(Cat({Dword(4), B({'a', 0, 'b'})}));
  std::size_t endedAtZero = 0;
  EXPECT_EQ(ReadUtf16Text(data, 0, endedAtZero).text, "ab");
  EXPECT_EQ(ReadUtf16Text(LoadBuffer(Cat({Dword(4), B({'a', 0})})), 0, endedAtZero).text, "a");
}

TEST(LoadBufferTest, FindTextLooksOnlyWhereItIsTold) {
  const LoadBuffer data(T("xxPassive..Aggress"));
  // The buffer's size, 18 here, stands for not found.
  const std::uint64_t none = data.Size();
  EXPECT_EQ(data.FindText("Passive", 0), 2u);
  EXPECT_EQ(data.FindText("Passive", 3), none);
  EXPECT_EQ(data.FindText("Passive", 0, 3), 2u) << "a match need only begin before the bound";
  EXPECT_EQ(data.FindText("Passive", 0, 2), none);
  EXPECT_EQ(data.FindText("Aggress", 0), 11u);
  EXPECT_EQ(data.FindText("Aggressive", 0), none) << "a match must end inside the bytes";
  EXPECT_EQ(data.FindText("x", 100), none);
}

TEST(WriteHeaderTest, WritesTheCountInTheGivenWidth) {
  RecordBuffer four, nine;
  WriteHeader(four, 0x01020304, 4);
  // A field wider than the number is filled up with zeros after its low bytes.
  WriteHeader(nine, 3, 9);
  EXPECT_EQ(four.bytes(), Cat({DatHeader(), B({4, 3, 2, 1})}));
  EXPECT_EQ(nine.bytes(), Cat({DatHeader(), B({3, 0, 0, 0, 0, 0, 0, 0, 0})}));
}

}  // namespace
}  // namespace orvanel::test
