#include "exchange/workbook.h"

#include <gtest/gtest.h>
#include <minizip/zip.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "editor_fakes.h"
#include "shell/table_io.h"

namespace orvanel {
namespace {

std::string Extension(WorkbookFormat format) {
  switch (format) {
    case WorkbookFormat::Xls:
      return ".xls";
    case WorkbookFormat::Xlsx:
      return ".xlsx";
    case WorkbookFormat::Csv:
      return ".csv";
  }
  return {};
}

}  // namespace

// Names the format in gtest's messages.
static void PrintTo(WorkbookFormat format, std::ostream* out) { *out << Extension(format); }

}  // namespace orvanel

namespace orvanel::test {
namespace {

// Rows as every reader may give them back: without empty cells at row ends
// and without empty rows at the end.
SheetRows Trimmed(SheetRows rows) {
  for (auto& row : rows)
    while (!row.empty() && row.back().empty()) row.pop_back();
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

std::string Repeat(const std::string& piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

struct SheetCase {
  const char* what;
  SheetRows rows;
};

std::vector<SheetCase> SheetCases() {
  SheetRows manyRows;
  for (int i = 0; i < 3000; ++i)
    manyRows.push_back({std::to_string(i), "Строка номер " + std::to_string(i), i % 7 ? "" : "седьмая"});
  return {
      {"texts that need care",
       {{"Id", "Имя", "Описание"},
        {"1001", "Меч, «острый»", "say \"hi\""},
        {"", "line1\nline2", "a\r\nb"},
        {},
        {"a", "", "c", ""},
        {"日本語 🙂 Ελληνικά", "  spaces  ", "_x0041_ stays literal"},
        {"\ttab", "=1+2", "0123", "   "},
        {"", ""}}},
      // The first cell's surrogate pairs straddle the end of an .xls record
      // at an odd position; both cells go on in CONTINUE records.
      {"long cells", {{"a" + Repeat("🙂", 3000), Repeat("Щ", 5000)}}},
      {"thousands of rows", manyRows},
      {"empty sheet", {}},
      {"only empty cells", {{"", ""}, {}, {""}}},
  };
}

class WorkbookRoundTripTest : public ::testing::TestWithParam<WorkbookFormat> {};

TEST_P(WorkbookRoundTripTest, ReadsBackWhatItWrote) {
  for (const auto& sheet : SheetCases()) {
    SCOPED_TRACE(sheet.what);
    TempFolder folder;
    const std::string path = folder.File("book" + Extension(GetParam()));
    WriteWorkbook(path, GetParam(), sheet.rows);
    EXPECT_EQ(Trimmed(ReadWorkbook(path, GetParam())), Trimmed(sheet.rows));
  }
}

TEST_P(WorkbookRoundTripTest, ReplacesAnExistingFileWhole) {
  TempFolder folder;
  const std::string path = folder.File("book" + Extension(GetParam()));
  SheetRows large;
  for (int i = 0; i < 2000; ++i) large.push_back({"старое " + std::to_string(i), "x"});
  WriteWorkbook(path, GetParam(), large);
  WriteWorkbook(path, GetParam(), {{"новое"}});
  EXPECT_EQ(ReadWorkbook(path, GetParam()), SheetRows{{"новое"}});
  EXPECT_EQ(folder.FileCount(), 1u);
}

TEST_P(WorkbookRoundTripTest, UnreadableFilesAreUserErrors) {
  TempFolder folder;
  const std::string name = "book" + Extension(GetParam());
  EXPECT_THROW(ReadWorkbook(folder.File(name), GetParam()), UserError) << "missing file";
  if (GetParam() == WorkbookFormat::Csv) return;  // any text is some CSV
  const std::string text = "Id,Name\n1,Меч\n";
  folder.Write(name, Bytes(text.begin(), text.end()));
  EXPECT_THROW(ReadWorkbook(folder.File(name), GetParam()), UserError) << "text file";

  SheetRows rows;
  for (int i = 0; i < 500; ++i) rows.push_back({"ячейка " + std::to_string(i)});
  WriteWorkbook(folder.File(name), GetParam(), rows);
  Bytes bytes = folder.Read(name);
  bytes.resize(bytes.size() / 2);
  folder.Write(name, bytes);
  EXPECT_THROW(ReadWorkbook(folder.File(name), GetParam()), UserError) << "file cut short";
}

INSTANTIATE_TEST_SUITE_P(Formats, WorkbookRoundTripTest,
                         ::testing::Values(WorkbookFormat::Xls, WorkbookFormat::Xlsx, WorkbookFormat::Csv),
                         [](const auto& test) { return Extension(test.param).substr(1); });

TEST(WorkbookLimitsTest, RefusesWhatTheFormatCannotHoldAndKeepsTheOldFile) {
  struct Case {
    const char* what;
    WorkbookFormat format;
    SheetRows rows;
  };
  const Case cases[] = {
      {"xls: 65537 rows", WorkbookFormat::Xls, SheetRows(65537, {"x"})},
      {"xls: 257 columns", WorkbookFormat::Xls, {std::vector<std::string>(257, "x")}},
      {"xls: a text of 32768 characters", WorkbookFormat::Xls, {{"", std::string(32768, 'x')}}},
      {"xlsx: 16385 columns", WorkbookFormat::Xlsx, {{}, std::vector<std::string>(16385, "x")}},
      {"xlsx: a text of 32768 characters", WorkbookFormat::Xlsx, {{std::string(32768, 'x')}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    const std::string path = folder.File("book" + Extension(c.format));
    WriteWorkbook(path, c.format, {{"прежнее"}});
    EXPECT_THROW(WriteWorkbook(path, c.format, c.rows), UserError);
    EXPECT_EQ(ReadWorkbook(path, c.format), SheetRows{{"прежнее"}});
    EXPECT_EQ(folder.FileCount(), 1u) << "no temporary file is left behind";
  }
}

TEST(WorkbookLimitsTest, XlsTakesTheLargestSheetItAllows) {
  // 65536 rows of 9 cells: a Workbook stream of over 8 MB, whose FAT needs
  // more sectors than the header can list.
  SheetRows rows(65536, std::vector<std::string>(9));
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < 9; ++c) rows[r][c] = std::to_string((r * 9 + c) % 5000);
  rows.back().resize(256, "край");
  TempFolder folder;
  const std::string path = folder.File("big.xls");
  WriteWorkbook(path, WorkbookFormat::Xls, rows);
  EXPECT_EQ(ReadWorkbook(path, WorkbookFormat::Xls), rows);
}

TEST(XlsWriteTest, ASmallWorkbookStreamStaysInRegularSectors) {
  // A stream under the 4096-byte cutoff would have to live in the mini
  // stream; readers that follow the format fail on it otherwise.
  TempFolder folder;
  WriteWorkbook(folder.File("small.xls"), WorkbookFormat::Xls, {{"x"}});
  const Bytes file = folder.Read("small.xls");
  const auto u32 = [&](std::size_t at) {
    return std::uint32_t{file.at(at)} | std::uint32_t{file.at(at + 1)} << 8 |
           std::uint32_t{file.at(at + 2)} << 16 | std::uint32_t{file.at(at + 3)} << 24;
  };
  ASSERT_EQ(u32(56), 4096u) << "mini stream cutoff";
  const std::size_t workbookEntry = 512 + std::size_t{u32(48)} * 512 + 128;
  const Bytes name(file.begin() + static_cast<std::ptrdiff_t>(workbookEntry),
                   file.begin() + static_cast<std::ptrdiff_t>(workbookEntry) + 16);
  EXPECT_EQ(name, (Bytes{'W', 0, 'o', 0, 'r', 0, 'k', 0, 'b', 0, 'o', 0, 'o', 0, 'k', 0}));
  EXPECT_GE(u32(workbookEntry + 120), 4096u) << "stream size";
}

TEST(WorkbookWriteTest, MissingFolderIsAUserError) {
  TempFolder folder;
  for (const auto format : {WorkbookFormat::Xls, WorkbookFormat::Xlsx}) {
    EXPECT_THROW(WriteWorkbook(folder.File("absent/book" + Extension(format)), format, {{"x"}}), UserError)
        << Extension(format);
  }
}

// ---- .xlsx files as other programs write them ----

using ZipMembers = std::vector<std::pair<std::string, std::string>>;

void WriteZip(const std::string& path, const ZipMembers& members) {
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(zip, nullptr);
  for (const auto& [name, data] : members) {
    zip_fileinfo info{};
    ASSERT_EQ(zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                    Z_DEFAULT_COMPRESSION, 0),
              ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(zip, data.data(), static_cast<unsigned>(data.size())), ZIP_OK);
    ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
  }
  ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

const char kMain[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char kRel[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

std::string Xml(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n" + body;
}

// A workbook whose first sheet, "Данные", lives in worksheets/data.xml; the
// second sheet is the one stored as sheet1.xml.
ZipMembers HandWrittenWorkbook(const std::string& sheetData) {
  const std::string rels = "http://schemas.openxmlformats.org/package/2006/relationships";
  const std::string type = std::string(kRel) + "/";
  return {
      {"[Content_Types].xml",
       Xml("<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>")},
      {"_rels/.rels", Xml("<Relationships xmlns=\"" + rels + "\"><Relationship Id=\"rId1\" Type=\"" + type +
                          "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>")},
      {"xl/workbook.xml", Xml(std::string("<workbook xmlns=\"") + kMain + "\" xmlns:r=\"" + kRel +
                              "\"><sheets><sheet name=\"Данные\" sheetId=\"2\" r:id=\"rId7\"/>"
                              "<sheet name=\"Прочее\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>")},
      {"xl/_rels/workbook.xml.rels",
       Xml("<Relationships xmlns=\"" + rels + "\"><Relationship Id=\"rId1\" Type=\"" + type +
           "worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId7\" Type=\"" + type +
           "worksheet\" Target=\"worksheets/data.xml\"/><Relationship Id=\"rId3\" Type=\"" + type +
           "sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>")},
      {"xl/sharedStrings.xml",
       Xml(std::string("<sst xmlns=\"") + kMain +
           "\" count=\"2\" uniqueCount=\"2\"><si><t>plain</t></si>"
           "<si><r><rPr><b/></rPr><t>Жир</t></r><r><t xml:space=\"preserve\">ный </t></r><r><t>текст</t></r>"
           "</si></sst>")},
      {"xl/worksheets/sheet1.xml", Xml(std::string("<worksheet xmlns=\"") + kMain +
                                       "\"><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>не тот "
                                       "лист</t></is></c></row></sheetData></worksheet>")},
      {"xl/worksheets/data.xml", Xml(std::string("<worksheet xmlns=\"") + kMain + "\"><sheetData>" +
                                     sheetData + "</sheetData></worksheet>")},
  };
}

TEST(XlsxReadTest, ReadsCellsAsOtherProgramsStoreThem) {
  const std::string sheetData =
      "<row r=\"1\"><c r=\"A1\"><v>1001</v></c><c r=\"B1\" t=\"n\"><v>1.5</v></c><c r=\"C1\"><v>0.1</v></c>"
      "<c r=\"D1\" t=\"s\"><v>1</v></c><c r=\"E1\" t=\"inlineStr\"><is><t>в строке</t></is></c></row>"
      // Cells without r follow the cell before them.
      "<row r=\"2\"><c r=\"B2\" t=\"s\"><v>0</v></c><c><v>1.001E3</v></c><c><v>-2.5E-3</v></c>"
      "<c t=\"b\"><v>1</v></c></row>"
      "<row r=\"4\"><c r=\"A4\" t=\"str\"><f>UPPER(\"x\")</f><v>формула</v></c>"
      "<c r=\"C4\"><v>9007199254740992</v></c><c r=\"D4\"><v>12345678901234567</v></c>"
      "<c r=\"E4\"><v>1E+20</v></c><c r=\"F4\" s=\"3\"/></row>"
      // A row without r follows the row before it.
      "<row><c><v>7</v></c></row>";
  TempFolder folder;
  const std::string path = folder.File("other.xlsx");
  WriteZip(path, HandWrittenWorkbook(sheetData));
  const SheetRows expected = {
      {"1001", "1.5", "0.1", "Жирный текст", "в строке"},
      {"", "plain", "1001", "-0.0025", "1"},
      {},
      {"формула", "", "9007199254740992", "12345678901234568", "1e+20"},
      {"7"},
  };
  EXPECT_EQ(ReadWorkbook(path, WorkbookFormat::Xlsx), expected);
}

TEST(XlsxReadTest, BrokenPackagesAreUserErrors) {
  struct Case {
    const char* what;
    ZipMembers members;
  };
  const Case cases[] = {
      {"no workbook part", {{"hello.txt", "hi"}}},
      {"a shared string that does not exist",
       HandWrittenWorkbook("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>9</v></c></row>")},
      {"a cell address past the last column",
       HandWrittenWorkbook("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>")},
      {"a sheet that is not XML",
       [] {
         auto members = HandWrittenWorkbook("");
         members.back().second = "<worksheet><sheetData>";
         return members;
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    const std::string path = folder.File("broken.xlsx");
    WriteZip(path, c.members);
    EXPECT_THROW(ReadWorkbook(path, WorkbookFormat::Xlsx), UserError);
  }
}

}  // namespace
}  // namespace orvanel::test
