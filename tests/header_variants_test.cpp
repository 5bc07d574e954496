#include "header_variants.h"

namespace orvanel::test {
namespace {

// The file with the three version characters (offsets 22, 24 and 26 of the
// header's UTF-16 text, "412" as written) set to version.
Bytes WithVersion(Bytes file, const std::string& version) {
  for (std::size_t i = 0; i < 3; ++i) file[22 + 2 * i] = static_cast<std::uint8_t>(version[i]);
  return file;
}

TEST_P(HeaderVariants, FindTheFirstRecordWhateverTheHeader) {
  const HeaderCase& c = GetParam();
  const FileKind* found = FindFileKind(c.kindFile);
  ASSERT_NE(found, nullptr) << c.kindFile;
  const FileKind& kind = *found;
  const std::uint32_t leadRecords = c.lead.empty() ? 0 : 1;
  const Bytes withRecord = Cat({c.lead, c.record});
  const Bytes full = DatFile(withRecord, leadRecords + 1);
  struct Variant {
    std::string what;
    Bytes file;
    std::size_t rows;
  };
  std::vector<Variant> variants = {
      {"full header", full, 1},
      {"no header: the count at offset 0", Cat({Dword(leadRecords + 1), withRecord, SafePackage()}), 1},
      {"empty file", {}, 0},
      {"header, count and trailer but no record", DatFile(c.lead, leadRecords), 0},
  };
  // Only the first 22 bytes of the header are compared, whatever digits follow:
  // digits changed one at a time, two at once and all three.
  for (const char* version : {"999", "012", "492", "472", "317", "501"})
    variants.push_back({std::string("version digits ") + version, WithVersion(full, version), 1});

  for (const Variant& v : variants) {
    ReadStats stats;
    const Rows rows = ReadRows(kind, v.file, &stats);
    ASSERT_EQ(rows.size(), v.rows) << v.what;
    if (!rows.empty()) {
      EXPECT_EQ(rows[0], c.row) << v.what;
    }
    EXPECT_EQ(stats.textsEndedAtZero, 0u) << v.what;
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, HeaderVariants, ::testing::ValuesIn(HeaderCaseRegistry::All()),
                         HeaderCaseRegistry::Name);

TEST(HeaderCases, EveryKindThatSavesHasOne) {
  HeaderCaseRegistry::ExpectEveryKindThatSavesCovered("header case");
}

}  // namespace
}  // namespace orvanel::test
