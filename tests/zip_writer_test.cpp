#include "exchange/formats/zip_writer.h"

#include <gtest/gtest.h>

#include <sstream>

#include "exchange/formats/xlsx_zip_reader.h"

namespace orvanel::test {
namespace {

// Text that compresses, but not to nothing: numbered lines of words.
std::string Lines(std::size_t size) {
  std::string text;
  // The last line usually overshoots and is cut by the resize, so Lines(1) is "l" and Lines(0) is
  // empty.
  for (std::size_t i = 0; text.size() < size; ++i)
    text += "line " + std::to_string(i * 7919 % 100003) + " of the member\n";
  text.resize(size);
  return text;
}

std::string Inflated(ZipReader& zip, const std::string& name) {
  std::string bytes;
  EXPECT_TRUE(zip.Inflate(name, [&](const char* data, std::size_t size, bool) { bytes.append(data, size); }))
      << name;
  return bytes;
}

TEST(ZipWriterTest, MembersOfEverySizeReadBackAsWritten) {
  // Around the deflater's block of 512 KiB: members of one block, of a
  // block and a byte, and of several blocks written in pieces that cross
  // the blocks' edges.
  constexpr std::size_t kBlock = std::size_t{512} << 10;
  const struct {
    const char* name;
    std::size_t size;
    std::size_t piece;
  } cases[] = {
      {"empty.xml", 0, 1},
      {"byte.xml", 1, 1},
      {"block.xml", kBlock, kBlock},
      {"block-and-a-byte.xml", kBlock + 1, 1000},
      {"dir/several-blocks.xml", 5 * kBlock + 12345, 77777},
  };
  for (const int level : {1, 6}) {
    SCOPED_TRACE("level " + std::to_string(level));
    std::ostringstream out;
    ZipWriter writer(out, level);
    for (const auto& c : cases) {
      writer.Begin(c.name);
      const std::string text = Lines(c.size);
      // The empty member gets no Write at all, only its Begin. In the largest, the seventh piece
      // of 77777 bytes crosses the first block edge at 524288.
      for (std::size_t at = 0; at < text.size(); at += c.piece)
        writer.Write(std::string_view(text).substr(at, c.piece));
    }
    writer.Finish();
    const std::string archive = out.str();
    const Bytes bytes(archive.begin(), archive.end());
    ZipReader zip(bytes, std::uint64_t{1} << 30);
    std::vector<std::string> names;
    for (const auto& c : cases) {
      names.push_back(c.name);
      EXPECT_EQ(Inflated(zip, c.name), Lines(c.size)) << c.name;
    }
    EXPECT_EQ(zip.Names(), names);
    // The limit is 655360 bytes, against 3682363 bytes of members.
    EXPECT_LT(archive.size(), 5 * kBlock / 4) << "the several blocks compress";
  }
}

TEST(ZipWriterTest, AStoredMemberStandsAsItIsRightAfterItsHeader) {
  std::ostringstream out;
  ZipWriter writer(out);
  writer.AddStored("mimetype", "application/x-test");
  writer.Begin("content.xml");
  writer.Write(Lines(100000));
  writer.Finish();
  const std::string archive = out.str();
  // No descriptor follows it: flags, method 0, and its CRC and sizes in the header.
  EXPECT_EQ(archive.substr(6, 4), std::string(4, '\0')) << "flags and method";
  EXPECT_EQ(archive.substr(18, 4), archive.substr(22, 4)) << "sizes";
  EXPECT_EQ(archive.substr(30, 8 + 18), "mimetypeapplication/x-test");
  const Bytes bytes(archive.begin(), archive.end());
  ZipReader zip(bytes, std::uint64_t{1} << 30);
  EXPECT_EQ(Inflated(zip, "mimetype"), "application/x-test");
  EXPECT_EQ(Inflated(zip, "content.xml"), Lines(100000));
}

TEST(ZipWriterTest, AFailedWriteThrowsWhereItHappens) {
  std::ostringstream out;
  // The stream reports failure only by its state, so the exception must come from the writer.
  out.setstate(std::ios::badbit);
  ZipWriter writer(out);
  EXPECT_THROW(writer.Begin("a.xml"), std::system_error);
}

}  // namespace
}  // namespace orvanel::test
