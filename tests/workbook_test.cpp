#include "exchange/formats/workbook.h"

#include <gtest/gtest.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>
#ifndef _WIN32
#include <unistd.h>  // seteuid
#endif
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "compound_fixture.h"
#include "editor_fakes.h"
#include "exchange/formats/biff8_writer.h"
#include "exchange/formats/cell_text.h"
#include "exchange/formats/xls_workbook.h"
#include "exchange/formats/xlsx_workbook.h"
#include "memory_limit.h"
#include "shell/user_error.h"
#include "tables/unicode.h"
#include "workbook_format_of.h"

namespace orvanel {
namespace {

std::string Extension(const WorkbookFormat& format) { return format.extension; }

}  // namespace
}  // namespace orvanel

namespace orvanel::test {
namespace {

// Rows as every reader may give them back: without empty cells at row ends
// and without empty rows at the end.
SheetRows Trimmed(SheetRows rows) {
  // Row ends go first: a row of empty cells has to become an empty row before the loop over rows
  // can drop it. {{"", ""}, {}, {""}} thus becomes no rows at all, while an empty cell or row
  // between others keeps its place.
  for (auto& row : rows)
    while (!row.empty() && row.back().empty()) row.pop_back();
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

// Counts as the workbook formats count a cell's length: "🙂" is four bytes of UTF-8 but two units.
std::size_t Utf16Units(const std::string& utf8) { return Utf8ToUtf16(utf8).size(); }

std::string Repeat(const std::string& piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// Catches nothing but UserError; another exception goes on to gtest and fails the test. The fixed
// text for a read that succeeds contains none of the reasons searched for, and it shows up in the
// failure message.
std::string ErrorOf(const std::function<void()>& read) {
  try {
    read();
  } catch (const UserError& error) {
    return error.what();
  }
  return "(no error)";
}

struct SheetCase {
  const char* what;
  SheetRows rows;
};

// .ods holds no carriage return (its readers take one as a space), so its
// sheets have a line feed alone where the others have CR LF.
std::vector<SheetCase> SheetCases(const WorkbookFormat& format) {
  const char* lineEnd = format == FormatOf(".ods") ? "\n" : "\r\n";
  SheetRows manyRows;
  for (int i = 0; i < 3000; ++i)
    manyRows.push_back({std::to_string(i), "Строка номер " + std::to_string(i), i % 7 ? "" : "седьмая"});
  return {
      {"texts that need care",
       {{"Id", "Имя", "Описание"},
        {"1001", "Меч, «острый»", "say \"hi\""},
        {"", "line1\nline2", std::string("a") + lineEnd + "b"},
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

// The parameter is a copy of a format; copies compare equal by extension through the operator in
// workbook_format_of.h.
class WorkbookRoundTripTest : public ::testing::TestWithParam<WorkbookFormat> {};

TEST_P(WorkbookRoundTripTest, ReadsBackWhatItWrote) {
  for (const auto& sheet : SheetCases(GetParam())) {
    SCOPED_TRACE(sheet.what);
    TempFolder folder;
    const std::string path = folder.File("book" + Extension(GetParam()));
    WriteWorkbook(path, GetParam(), sheet.rows);
    EXPECT_EQ(Trimmed(ReadWorkbook(path, GetParam())), Trimmed(sheet.rows));
  }
}

// A short sheet written over a long one shows any old rows left behind, and the file count shows a
// forgotten temporary file.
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
  // Neither the text file nor the cut one below would be an error for CSV, so its test ends after
  // the missing file.
  if (GetParam() == FormatOf(".csv")) return;  // any text is some CSV
  const std::string text = "Id,Name\n1,Меч\n";
  folder.Write(name, Bytes(text.begin(), text.end()));
  EXPECT_THROW(ReadWorkbook(folder.File(name), GetParam()), UserError) << "text file";

  SheetRows rows;
  for (int i = 0; i < 500; ++i) rows.push_back({"ячейка " + std::to_string(i)});
  WriteWorkbook(folder.File(name), GetParam(), rows);
  Bytes bytes = folder.Read(name);
  // In the formats packed as a zip, the half cut off includes the central directory, which stands
  // at the end of the file.
  bytes.resize(bytes.size() / 2);
  folder.Write(name, bytes);
  EXPECT_THROW(ReadWorkbook(folder.File(name), GetParam()), UserError) << "file cut short";
}

// The shape's number is the count of columns, its flag whether cells to the right are dropped.
// With two columns "far" is refused or disappears; with three it lies in the last allowed column
// and is kept.
TEST_P(WorkbookRoundTripTest, CellsRightOfTheShapeAreRefusedOrDropped) {
  TempFolder folder;
  const std::string path = folder.File("book" + Extension(GetParam()));
  WriteWorkbook(path, GetParam(), {{"a", "b", ""}, {"c", "", "far"}});
  EXPECT_THROW(ReadWorkbook(path, GetParam(), SheetShape{2, false}), UserError);
  EXPECT_EQ(Trimmed(ReadWorkbook(path, GetParam(), SheetShape{2, true})), (SheetRows{{"a", "b"}, {"c"}}));
  EXPECT_EQ(Trimmed(ReadWorkbook(path, GetParam(), SheetShape{3, false})),
            (SheetRows{{"a", "b"}, {"c", "", "far"}}));
}

INSTANTIATE_TEST_SUITE_P(Formats, WorkbookRoundTripTest,
                         ::testing::Values(FormatOf(".xls"), FormatOf(".xlsx"), FormatOf(".ods"),
                                           FormatOf(".csv")),
                         [](const auto& test) { return Extension(test.param).substr(1); });

// Every case is one past a limit: 65536 rows and 256 columns for .xls, 16384 columns for .xlsx,
// 32767 characters in a cell for both.
TEST(WorkbookLimitsTest, RefusesWhatTheFormatCannotHoldAndKeepsTheOldFile) {
  struct Case {
    const char* what;
    WorkbookFormat format;
    SheetRows rows;
  };
  const Case cases[] = {
      {"xls: 65537 rows", FormatOf(".xls"), SheetRows(65537, {"x"})},
      {"xls: 257 columns", FormatOf(".xls"), {std::vector<std::string>(257, "x")}},
      {"xls: a text of 32768 characters", FormatOf(".xls"), {{"", std::string(32768, 'x')}}},
      {"xlsx: 16385 columns", FormatOf(".xlsx"), {{}, std::vector<std::string>(16385, "x")}},
      {"xlsx: a text of 32768 characters", FormatOf(".xlsx"), {{std::string(32768, 'x')}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    const std::string path = folder.File("book" + Extension(c.format));
    // A valid file comes first, so that the refused write has something it could destroy.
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
  // The remainder limits the sheet to 5000 different texts that repeat across its rows.
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < 9; ++c) rows[r][c] = std::to_string((r * 9 + c) % 5000);
  // The last row is widened to 256 cells, so the sheet touches the row limit and the column limit
  // at once.
  rows.back().resize(256, "край");
  TempFolder folder;
  const std::string path = folder.File("big.xls");
  WriteWorkbook(path, FormatOf(".xls"), rows);
  EXPECT_EQ(ReadWorkbook(path, FormatOf(".xls")), rows);
}

TEST(WorkbookRoundTripTest, EveryCellTextSurvivesBothWorkbookFormats) {
  // 32767 UTF-16 units: the astral character counts twice.
  const std::string longestMixed = std::string(32000, 'a') + Repeat("Ж", 765) + "🙂";
  ASSERT_EQ(Utf16Units(longestMixed), 32767u);
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"32767 Latin letters", std::string(32767, 'q')},
      {"32767 Cyrillic letters", Repeat("Ю", 32767)},
      {"32767 units with an astral character", longestMixed},
      {"an escape-like text before a control character", "_x0041_\x01"},
      {"an unfinished escape before a control character", "_x0041\x01"},
      {"an escape of the escape character", "_x005F_"},
      {"an escape-like text at the end", "конец _x0041_"},
      {"control characters and a carriage return", std::string("\x01\x1F a\rb\r\n\x7F", 9)},
      {"a NUL character", std::string("a\0b", 3)},
      {"a lower-case escape", "_x00e9_"},
      {"escapes back to back", "_x0041__x0042_\x02_x0043_"},
      {"an escape-like text before a tab", "_x0041\tb\t"},
  };
  for (const auto format : {FormatOf(".xls"), FormatOf(".xlsx"), FormatOf(".ods")}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(Extension(format) + ": " + c.what);
      TempFolder folder;
      const std::string path = folder.File("texts" + Extension(format));
      const SheetRows rows = {{"1", c.text}};
      // A control character other than tab and line feed has no place in
      // an .ods cell: the export is refused, naming the cell.
      const bool control = std::any_of(c.text.begin(), c.text.end(), [](char ch) {
        return static_cast<unsigned char>(ch) < 0x20 && ch != '\t' && ch != '\n';
      });
      if (format == FormatOf(".ods") && control) {
        const std::string error = ErrorOf([&] { WriteWorkbook(path, format, rows); });
        EXPECT_NE(error.find("строка 1, столбец 2"), std::string::npos) << error;
        EXPECT_EQ(folder.FileCount(), 0u);
        continue;
      }
      WriteWorkbook(path, format, rows);
      EXPECT_EQ(ReadWorkbook(path, format), rows);
    }
  }
}

// A source that counts the cells it is asked for.
class CountingSource final : public SheetSource {
 public:
  // Claims a size without holding any cells, so a sheet of a million rows costs no memory here.
  CountingSource(std::size_t rows, std::size_t columns) : rows_(rows), columns_(columns) {}
  std::size_t RowCount() const override { return rows_; }
  std::size_t ColumnCount() const override { return columns_; }
  int ColumnPixels(std::size_t) const override { return 40; }
  void CellText(std::size_t, std::size_t, std::string& text) const override {
    ++asked;
    text = "x";
  }
  // Mutable because CellText is const in the interface. It is public so that the test can read it
  // after the write.
  mutable std::size_t asked = 0;

 private:
  std::size_t rows_, columns_;
};

// The row and column counts alone must decide. An .xls sheet that is too large has to point to
// .xlsx; the other two formats have no suggestion, and the empty text is found in any message, so
// for them just the refusal is checked.
TEST(WorkbookLimitsTest, TooLargeASheetIsRefusedBeforeAnyCellIsConverted) {
  const struct {
    WorkbookFormat format;
    std::size_t rows, columns;
    const char* suggestion;
  } cases[] = {
      {FormatOf(".xls"), 200000, 4, ".xlsx"},
      {FormatOf(".xls"), 10, 300, ".xlsx"},
      {FormatOf(".xlsx"), 1048577, 4, ""},
      {FormatOf(".ods"), 1048577, 4, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Extension(c.format) + " of " + std::to_string(c.rows) + " rows");
    TempFolder folder;
    CountingSource source(c.rows, c.columns);
    try {
      WriteWorkbook(folder.File("big" + Extension(c.format)), c.format, source);
      // Reached only when the write throws nothing.
      ADD_FAILURE() << "written";
    } catch (const UserError& error) {
      EXPECT_NE(std::string(error.what()).find(c.suggestion), std::string::npos) << error.what();
    }
    // No cell may be requested and no file begun before the size is refused.
    EXPECT_EQ(source.asked, 0u);
    EXPECT_EQ(folder.FileCount(), 0u);
  }
}

TEST(XlsWriteTest, ASmallWorkbookStreamStaysInRegularSectors) {
  // A stream under the 4096-byte cutoff would have to live in the mini
  // stream; readers that follow the format fail on it otherwise.
  TempFolder folder;
  WriteWorkbook(folder.File("small.xls"), FormatOf(".xls"), {{"x"}});
  const Bytes file = folder.Read("small.xls");
  // Reads a little-endian number; at() throws if the file is too short, which fails the test
  // instead of reading past the bytes.
  const auto u32 = [&](std::size_t at) {
    return std::uint32_t{file.at(at)} | std::uint32_t{file.at(at + 1)} << 8 |
           std::uint32_t{file.at(at + 2)} << 16 | std::uint32_t{file.at(at + 3)} << 24;
  };
  ASSERT_EQ(u32(56), 4096u) << "mini stream cutoff";
  // The header holds the first directory sector at offset 48. Sector n starts at 512 + n * 512,
  // and directory entries take 128 bytes, the root entry first, so the Workbook entry is the
  // second. If the directory were in sector 3, the entry would be at 512 + 1536 + 128 = 2176.
  const std::size_t workbookEntry = 512 + std::size_t{u32(48)} * 512 + 128;
  const Bytes name(file.begin() + static_cast<std::ptrdiff_t>(workbookEntry),
                   file.begin() + static_cast<std::ptrdiff_t>(workbookEntry) + 16);
  // An entry begins with its name in UTF-16, low byte first: eight letters take sixteen bytes.
  EXPECT_EQ(name, (Bytes{'W', 0, 'o', 0, 'r', 0, 'k', 0, 'b', 0, 'o', 0, 'o', 0, 'k', 0}));
  // The stream's size stands at offset 120 of its directory entry.
  EXPECT_GE(u32(workbookEntry + 120), 4096u) << "stream size";
}

TEST(XlsReadTest, ADamagedFileIsRefusedWithoutPrintingOnStderr) {
  // A compound document cut short points the document library past its end.
  TempFolder folder;
  WriteWorkbook(folder.File("book.xls"), FormatOf(".xls"), {{"1", "Орк"}, {"2", "Эльф"}});
  Bytes file = folder.Read("book.xls");
  // The Workbook stream alone takes at least 4096 bytes, so 3000 bytes always cut into it.
  file.resize(3000);
  folder.Write("cut.xls", file);
  ::testing::internal::CaptureStderr();
  EXPECT_THROW(ReadWorkbook(folder.File("cut.xls"), FormatOf(".xls")), UserError);
  // Fetching the text also ends the capture, so it has to follow the read on every path;
  // EXPECT_THROW lets the test go on either way.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// The folder "absent" is not created on demand; the failure has to arrive as a UserError.
TEST(WorkbookWriteTest, MissingFolderIsAUserError) {
  TempFolder folder;
  for (const auto format : {FormatOf(".xls"), FormatOf(".xlsx")}) {
    EXPECT_THROW(WriteWorkbook(folder.File("absent/book" + Extension(format)), format, {{"x"}}), UserError)
        << Extension(format);
  }
}

// ---- .xlsx files as other programs write them ----

using ZipMembers = std::vector<std::pair<std::string, std::string>>;

// Packs the members in the given order and does not look for repeated names, which the tests of
// ambiguous packages depend on. A failed ASSERT leaves this function and is recorded, but the
// calling test goes on.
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

// Adds the declaration. The test of encodings finds "UTF-8" in it and puts another name in its
// place.
std::string Xml(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n" + body;
}

// A workbook whose first sheet, "Данные", lives in worksheets/data.xml; the
// second sheet is the one stored as sheet1.xml.
ZipMembers HandWrittenWorkbook(const std::string& sheetData) {
  // A reader has to follow the first sheet's r:id, rId7, through the relationships to data.xml;
  // taking sheet1.xml by its name would give the text "не тот лист". Shared string 0 is "plain",
  // and string 1 is "Жирный текст", joined from three runs. The sheet with the given rows is the
  // last member, and tests change it through back().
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
  // In row 2 the cells without r go on from B2 to C2, D2 and E2. Row 3 is absent and comes out
  // empty, and the last row, having no number, becomes row 5.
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
  // Numbers pass through a double: 12345678901234567 is above 2^53, and the nearest double reads
  // as 12345678901234568. F4 has a style but no value, so row 4 ends at E4.
  const SheetRows expected = {
      {"1001", "1.5", "0.1", "Жирный текст", "в строке"},
      {"", "plain", "1001", "-0.0025", "1"},
      {},
      {"формула", "", "9007199254740992", "12345678901234568", "1e+20"},
      {"7"},
  };
  EXPECT_EQ(ReadWorkbook(path, FormatOf(".xlsx")), expected);
}

TEST(XlsxReadTest, BrokenPackagesAreUserErrors) {
  struct Case {
    const char* what;
    ZipMembers members;
  };
  // The workbook has shared strings 0 and 1, so 9 points past them. XFE is column 16385, one past
  // the last column, XFD.
  const Case cases[] = {
      {"no workbook part", {{"hello.txt", "hi"}}},
      {"a shared string that does not exist",
       HandWrittenWorkbook("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>9</v></c></row>")},
      {"a cell address past the last column",
       HandWrittenWorkbook("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>")},
      {"a sheet that is not XML",
       [] {
         // A lambda called on the spot, since the members have to be changed before they go into
         // the table. The sheet is last, and its elements are left open.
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
    EXPECT_THROW(ReadWorkbook(path, FormatOf(".xlsx")), UserError);
  }
}

// A zip holding the members, the last one stored with a false size in its
// headers: declared bytes where it inflates to more.
Bytes ZipWithLyingSize(const ZipMembers& members, const std::string& name, const std::string& data,
                       uLong declared) {
  TempFolder folder;
  const std::string path = folder.File("lying.zip");
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  EXPECT_NE(zip, nullptr);
  // The honest members are written the usual way, with sizes and checksums counted by minizip.
  for (const auto& [memberName, memberData] : members) {
    zip_fileinfo info{};
    zipOpenNewFileInZip64(zip, memberName.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                          Z_DEFAULT_COMPRESSION, 0);
    zipWriteInFileInZip(zip, memberData.data(), static_cast<unsigned>(memberData.size()));
    zipCloseFileInZip(zip);
  }
  z_stream deflater{};
  deflateInit2(&deflater, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);  // raw deflate, as zip stores it
  // deflateBound gives room for the worst case, so a single deflate call with Z_FINISH can
  // complete the stream.
  std::string raw(deflateBound(&deflater, static_cast<uLong>(data.size())), '\0');
  deflater.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  deflater.avail_in = static_cast<uInt>(data.size());
  deflater.next_out = reinterpret_cast<Bytef*>(raw.data());
  deflater.avail_out = static_cast<uInt>(raw.size());
  EXPECT_EQ(deflate(&deflater, Z_FINISH), Z_STREAM_END);
  raw.resize(deflater.total_out);
  deflateEnd(&deflater);
  zip_fileinfo info{};
  // The final 1 asks for raw mode: minizip stores the bytes as given and takes size and checksum
  // from the caller on closing. Without it minizip would record the true size.
  zipOpenNewFileInZip2(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9, 1);
  zipWriteInFileInZip(zip, raw.data(), static_cast<unsigned>(raw.size()));
  // The checksum covers the whole data, so a reader that stops after the declared bytes arrives at
  // a different one.
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
  zipCloseFileInZipRaw(zip, declared, crc);
  zipClose(zip, nullptr);
  return folder.Read("lying.zip");
}

TEST(XlsxReadTest, WhatOtherProducersWriteReadsAsSpreadsheetProgramsReadIt) {
  const std::string sheetData =
      "<row r=\"1\"><c r=\"A1\" t=\"s\"><v/></c><c r=\"B1\" t=\"s\"><v>0</v></c></row>"
      "<row r=\"2\"><c r=\"A2\" t=\"d\"><v>2021-01-01T10:10:10</v></c><c r=\"B2\" "
      "t=\"d\"><v>1904-01-02</v></c>"
      "<c r=\"C2\" t=\"d\"><v>2021-02-30</v></c><c r=\"D2\"><v>44197</v></c></row>";
  // 2021-01-01 is day 44197 of the 1900 system and day 42735 of the 1904 one.
  const std::string tenPast10 = NumberText(44197 + (10 * 3600 + 10 * 60 + 10) / 86400.0);
  // 10:10:10 is 36610 seconds, about 0.4237 of a day, added to the whole day number.
  const std::string tenPast10In1904 = NumberText(42735 + (10 * 3600 + 10 * 60 + 10) / 86400.0);
  ZipMembers in1904 = HandWrittenWorkbook(sheetData);
  // Replacing zero characters inserts the setting in front of the sheets.
  for (auto& [name, data] : in1904)
    if (name == "xl/workbook.xml") data.replace(data.find("<sheets>"), 0, "<workbookPr date1904=\"1\"/>");
  struct Case {
    const char* what;
    ZipMembers members;
    SheetRows expected;
  };
  // The two systems lie 1462 days apart: 1904-01-02 is day 1463 in one and day 1 in the other.
  // 2021-02-30 is no date and stays text, and the plain number 44197 is not shifted by the system.
  const Case cases[] = {
      {"an empty shared-string reference is an empty cell; ISO dates in the 1900 system",
       HandWrittenWorkbook(sheetData),
       {{"", "plain"}, {tenPast10, "1463", "2021-02-30", "44197"}}},
      {"ISO dates in the 1904 system",
       in1904,
       {{"", "plain"}, {tenPast10In1904, "1", "2021-02-30", "44197"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    WriteZip(folder.File("book.xlsx"), c.members);
    EXPECT_EQ(ReadWorkbook(folder.File("book.xlsx"), FormatOf(".xlsx")), c.expected);
  }
}

TEST(XlsxReadTest, EncryptedAndAmbiguousPackagesAreRefusedSayingWhy) {
  TempFolder folder;
  ZipMembers twice = HandWrittenWorkbook("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
  // The added name differs from data.xml in letter case alone, and that has to count as the same
  // part.
  twice.push_back({"xl/worksheets/DATA.xml", twice.back().second});
  WriteZip(folder.File("twice.xlsx"), twice);
  // A workbook with a password is not a zip but a compound document with these two streams. The
  // next file is a compound document without them, so it must get the general message instead.
  folder.Write("encrypted.xlsx", testing::CompoundDocument({{u"EncryptionInfo", Bytes(64, 1)},
                                                            {u"EncryptedPackage", Bytes(4096, 2)}}));
  folder.Write("renamed.xlsx", testing::CompoundDocument({{u"Workbook", Bytes(64, 1)}}));
  // The first text searched for stops before the part's own name, so either spelling of it will
  // do.
  const std::pair<const char*, const char*> cases[] = {
      {"twice.xlsx", "две части с именем «xl/worksheets/"},
      {"encrypted.xlsx", "защищена паролем"},
      {"renamed.xlsx", "не книга .xlsx"},
  };
  for (const auto& [name, says] : cases) {
    const std::string path = folder.File(name);
    const std::string error = ErrorOf([&] { ReadWorkbook(path, FormatOf(".xlsx")); });
    EXPECT_NE(error.find(says), std::string::npos) << name << ": " << error;
  }
}

TEST(XlsxReadTest, NoPartIsInflatedPastTheLimit) {
  // 200 KB of sheet in a zip of a few hundred bytes.
  const std::string rows = Repeat("<row/>", 200000 / 6);
  ZipMembers members = HandWrittenWorkbook(rows);
  TempFolder folder;
  WriteZip(folder.File("bomb.xlsx"), members);
  const Bytes honest = folder.Read("bomb.xlsx");
  const std::string sheet = members.back().second;
  // The honest sheet is taken out and comes back as the member whose headers claim 100 bytes.
  members.pop_back();
  const Bytes lying = ZipWithLyingSize(members, "xl/worksheets/data.xml", sheet, 100);
  const std::uint64_t limit = 100000;
  const std::string error = ErrorOf([&] { ReadXlsxBytes(honest, SheetShape{}, limit); });
  EXPECT_NE(error.find("«xl/worksheets/data.xml» распаковывается в больше чем"), std::string::npos) << error;
  // Shows that the limit was the reason: with 201000 bytes the same package fits, and its empty
  // rows give an empty sheet.
  EXPECT_EQ(ReadXlsxBytes(honest, SheetShape{}, 2 * limit + 1000), SheetRows{});
  // A part is inflated no further than its headers say; a part that goes on
  // fails the check of its CRC.
  const std::string lie = ErrorOf([&] { ReadXlsxBytes(lying, SheetShape{}, limit); });
  EXPECT_NE(lie.find("xl/worksheets/data.xml"), std::string::npos) << lie;
}

TEST(XlsxReadTest, ACellFarRightOrDownIsRefusedWhenItIsMet) {
  // 20000 rows with one cell each in the sheet's last column; a table of
  // four columns padded out to it would take gigabytes.
  std::string rows;
  // XFD is column 16384, the last one of the format, so the addresses themselves are valid.
  for (int r = 1; r <= 20000; ++r)
    rows += "<row r=\"" + std::to_string(r) + "\"><c r=\"XFD" + std::to_string(r) + "\"><v>1</v></c></row>";
  TempFolder folder;
  WriteZip(folder.File("far.xlsx"), HandWrittenWorkbook(rows));
  const std::string error = ErrorOf([&] {
    ReadWorkbook(folder.File("far.xlsx"), FormatOf(".xlsx"), SheetShape{4, false});
  });
  // The message names row 1, the first of the 20000, so the reading stopped at the first such
  // cell.
  EXPECT_NE(error.find("строка 1, столбец 16384"), std::string::npos) << error;
  // Here each cell lies right of the four columns and is dropped, which leaves no rows.
  EXPECT_EQ(ReadWorkbook(folder.File("far.xlsx"), FormatOf(".xlsx"), SheetShape{4, true}), SheetRows{});

  // Within the columns, but a million rows down in a small sheet.
  WriteZip(folder.File("deep.xlsx"),
           HandWrittenWorkbook("<row r=\"1048576\"><c r=\"A1048576\"><v>1</v></c></row>"));
  // The address is the format's last row, so what is refused is the million empty rows above one
  // cell.
  const std::string deep = ErrorOf([&] { ReadWorkbook(folder.File("deep.xlsx"), FormatOf(".xlsx")); });
  EXPECT_NE(deep.find("строка 1048576, столбец 1"), std::string::npos) << deep;

  // More rows than the format has, each without an address.
  WriteZip(folder.File("rows.xlsx"), HandWrittenWorkbook(Repeat("<row/>", 1048577)));
  const std::string rowsError = ErrorOf([&] { ReadWorkbook(folder.File("rows.xlsx"), FormatOf(".xlsx")); });
  EXPECT_NE(rowsError.find("больше 1048576 строк"), std::string::npos) << rowsError;
}

// A formula stored without its result (as some libraries write them) is
// refused, naming the sheet, row and column, rather than read as empty; a
// text formula whose stored result is empty stays an empty cell.
TEST(XlsxReadTest, AFormulaWithoutItsValueIsRefusedNamingItsCell) {
  TempFolder folder;
  // The first formula has no v element at all, the second an empty one. Neither is marked as text,
  // so both lack a result.
  const std::pair<std::string, std::string> formulas[] = {
      {"<row r=\"3\"><c r=\"B3\"><f>SUM(1,2)</f></c></row>", "строка 3, столбец 2"},
      {"<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"C1\"><f>A1*2</f><v></v></c></row>",
       "строка 1, столбец 3"},
  };
  for (const auto& [sheetData, place] : formulas) {
    WriteZip(folder.File("formula.xlsx"), HandWrittenWorkbook(sheetData));
    const std::string error = ErrorOf([&] { ReadWorkbook(folder.File("formula.xlsx"), FormatOf(".xlsx")); });
    EXPECT_NE(error.find("лист «Данные», " + place + ": формула без сохранённого значения"),
              std::string::npos)
        << error;
    // The message also has to tell the user what to do about it.
    EXPECT_NE(error.find("сохраните её"), std::string::npos) << error;
  }
  // Type str says that the result is a text, so an empty v is the result "".
  WriteZip(folder.File("text.xlsx"),
           HandWrittenWorkbook(
               "<row r=\"1\"><c r=\"A1\" t=\"str\"><f>\"\"</f><v></v></c><c r=\"B1\"><v>2</v></c></row>"));
  EXPECT_EQ(ReadWorkbook(folder.File("text.xlsx"), FormatOf(".xlsx")), (SheetRows{{"", "2"}}));
}

// A few kilobytes that would take gigabytes: one long shared string put
// into thousands of cells, and elements nested far deeper than any
// workbook nests them. Each is refused with its reason, in a child process
// whose memory is limited.
TEST(XlsxReadTest, ASmallWorkbookThatWouldTakeGigabytesIsRefused) {
  TempFolder folder;
  ZipMembers bomb = HandWrittenWorkbook("");
  std::string cells;
  // 4000 cells that each refer to one string of 1 << 20 characters would need over 4 GB if every
  // cell had its own copy.
  for (int r = 1; r <= 4000; ++r)
    cells += "<row r=\"" + std::to_string(r) + "\"><c t=\"s\"><v>0</v></c></row>";
  // Shared string 0 becomes the long text, and the sheet gets the cells that refer to it.
  for (auto& [name, data] : bomb) {
    if (name == "xl/sharedStrings.xml")
      data = Xml(std::string("<sst xmlns=\"") + kMain + "\"><si><t>" + std::string(1 << 20, 'x') +
                 "</t></si></sst>");
    if (name == "xl/worksheets/data.xml")
      data = Xml(std::string("<worksheet xmlns=\"") + kMain + "\"><sheetData>" + cells +
                 "</sheetData></worksheet>");
  }
  WriteZip(folder.File("strings.xlsx"), bomb);
  // 100000 levels, against the 256 named in the expected message.
  const std::string nested = Repeat("<a>", 100000) + Repeat("</a>", 100000);
  WriteZip(folder.File("nested.xlsx"), HandWrittenWorkbook("<row r=\"1\">" + nested + "</row>"));
  const std::pair<const char*, const char*> cases[] = {
      {"strings.xlsx", "тексты листа заняли бы в памяти больше"},
      {"nested.xlsx", "вложены глубже 256 уровней"},
  };
  for (const auto& [name, says] : cases) {
    const std::string path = folder.File(name);
    // The child's outcome comes back as text and has to hold the reason; running out of memory
    // would give another text and fail the check.
    const std::string outcome = OutcomeInChild([&] {
      ReadWorkbook(path, FormatOf(".xlsx"), SheetShape{4, false});
    });
    EXPECT_NE(outcome.find(says), std::string::npos) << name << ": " << outcome;
  }
}

TEST(XlsxReadTest, DocumentTypesAreRefusedSoNoEntityExpands) {
  // Expanded, b would be just 60 letters, so a limit on size could not be what refuses the file.
  const std::string laughs =
      "<?xml version=\"1.0\"?><!DOCTYPE sst [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">]>"
      "<sst xmlns=\"" +
      std::string(kMain) + "\"><si><t>&b;</t></si></sst>";
  ZipMembers members = HandWrittenWorkbook("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>");
  // The sheet refers to string 0, so the part with the document type is needed for the reading.
  for (auto& [name, data] : members)
    if (name == "xl/sharedStrings.xml") data = laughs;
  TempFolder folder;
  WriteZip(folder.File("doctype.xlsx"), members);
  const std::string error = ErrorOf([&] { ReadWorkbook(folder.File("doctype.xlsx"), FormatOf(".xlsx")); });
  EXPECT_NE(error.find("xl/sharedStrings.xml"), std::string::npos) << error;
}

// Rows and cells in any order take their places, read as rows are met (the
// reading starting over once a row comes out of order) or gathered whole.
TEST(XlsxReadTest, RowsAndCellsOutOfOrderTakeTheirPlaces) {
  // Row 3 comes twice: its second A3 replaces 1 with "снова", and its B3 fills the gap before C3.
  // The cell A4 inside row 5 goes by its own address and becomes row 4.
  const std::string sheetData =
      "<row r=\"3\"><c r=\"C3\"><v>3</v></c><c r=\"A3\"><v>1</v></c></row>"
      "<row r=\"1\"><c r=\"B1\" t=\"s\"><v>0</v></c></row>"
      "<row r=\"3\"><c r=\"B3\"><v>2</v></c><c r=\"A3\" t=\"inlineStr\"><is><t>снова</t></is></c></row>"
      "<row r=\"5\"><c r=\"A5\"><v>5</v></c><c r=\"A4\"><v>4</v></c></row>";
  const SheetRows expected = {{"", "plain"}, {}, {"снова", "2", "3"}, {"4"}, {"5"}};
  TempFolder folder;
  WriteZip(folder.File("order.xlsx"), HandWrittenWorkbook(sheetData));
  // The two calls are the two ways of reading, by file and from bytes in memory, and they must
  // agree.
  EXPECT_EQ(ReadWorkbook(folder.File("order.xlsx"), FormatOf(".xlsx")), expected);
  EXPECT_EQ(ReadXlsxBytes(folder.Read("order.xlsx")), expected);
}

// A sheet in UTF-16 or in a code page the declaration names is read as its
// UTF-8 form is.
TEST(XlsxReadTest, PartsInOtherEncodingsReadAsTheirUtf8) {
  const std::string sheetData =
      "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>caf\xC3\xA9 &amp;</t></is></c><c r=\"B1\" t=\"s\">"
      "<v>1</v></c></row>";
  ZipMembers utf16 = HandWrittenWorkbook(sheetData);
  std::string& sheet = utf16.back().second;
  // The byte order mark FF FE says UTF-16 with the low byte first.
  std::string units = "\xFF\xFE";
  // Starts from the second '<', which leaves out the declaration, since that still names UTF-8.
  for (const char16_t unit : Utf8ToUtf16(sheet.substr(sheet.find('<', 1)))) {
    units += static_cast<char>(unit & 0xFF);
    units += static_cast<char>(unit >> 8);
  }
  sheet = units;
  ZipMembers latin1 = HandWrittenWorkbook(sheetData);
  std::string& latin = latin1.back().second;
  // The declaration has to name the new encoding, because the single byte E9 written below is not
  // valid UTF-8.
  latin.replace(latin.find("UTF-8"), 5, "ISO-8859-1");
  latin.replace(latin.find("caf\xC3\xA9"), 5, "caf\xE9");
  const SheetRows expected = {{"caf\xC3\xA9 &", "Жирный текст"}};
  TempFolder folder;
  for (const auto* members : {&utf16, &latin1}) {
    WriteZip(folder.File("encoded.xlsx"), *members);
    EXPECT_EQ(ReadWorkbook(folder.File("encoded.xlsx"), FormatOf(".xlsx")), expected);
  }
}

TEST(XlsxReadTest, EscapesOfOtherProgramsAreDecoded) {
  TempFolder folder;
  WriteZip(folder.File("escapes.xlsx"),
           HandWrittenWorkbook(
               "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>_x0041_b_x000D__x005f_x0041_</t></is>"
               "</c><c r=\"B1\" t=\"inlineStr\"><is><t>_xD83D__xDE42_ _x12_</t></is></c></row>"));
  // Decoding goes over the text once: _x005f_ gives an underscore, and the "x0041_" behind it is
  // not read again as part of an escape. The escapes D83D and DE42 join into one character, while
  // _x12_ has too few digits and stays as it is.
  EXPECT_EQ(ReadWorkbook(folder.File("escapes.xlsx"), FormatOf(".xlsx")),
            (SheetRows{{"Ab\r_x0041_", "🙂 _x12_"}}));
}

// ---- .ods files as other programs write them ----

const char kOdsNamespaces[] =
    "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
    "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
    "xmlns:calcext=\"urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0\"";

// A package whose content holds the settings, then the first table with the
// given rows, then a second table that is not read.
ZipMembers HandWrittenOds(const std::string& rows, const std::string& settings = "") {
  // The settings stand before the tables, as the null date has to. The tests change members by
  // position: the manifest is the second and the content the last.
  return {
      {"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
      {"META-INF/manifest.xml",
       Xml("<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">"
           "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
           "</manifest:manifest>")},
      {"content.xml",
       Xml(std::string("<office:document-content ") + kOdsNamespaces + "><office:body><office:spreadsheet>" +
           settings + "<table:table table:name=\"Данные\"><table:table-column/>" + rows +
           "</table:table><table:table table:name=\"Прочее\"><table:table-row><table:table-cell "
           "office:value-type=\"string\"><text:p>не тот лист</text:p></table:table-cell>"
           "</table:table-row></table:table></office:spreadsheet></office:body>"
           "</office:document-content>")},
  };
}

// Attributes and content go in as they stand, so callers pass finished XML with quotes written as
// &quot;.
std::string Cell(const std::string& attributes, const std::string& content = "") {
  return "<table:table-cell " + attributes + ">" + content + "</table:table-cell>";
}
std::string Row(const std::string& cells, const std::string& attributes = "") {
  return "<table:table-row " + attributes + ">" + cells + "</table:table-row>";
}
std::string P(const std::string& text) { return "<text:p>" + text + "</text:p>"; }

// A UserError passes through, so that callers can give the call to ErrorOf or expect the throw.
SheetRows ReadOdsMembers(const ZipMembers& members, const SheetShape& shape = {}) {
  TempFolder folder;
  WriteZip(folder.File("book.ods"), members);
  return ReadWorkbook(folder.File("book.ods"), FormatOf(".ods"), shape);
}

TEST(OdsReadTest, ReadsCellsByTheirValueTypes) {
  const std::string tenPast10 = NumberText(44197 + (10 * 3600 + 10 * 60 + 10) / 86400.0);
  // The stored value wins over the text shown: "1001" and not "1 001", and "скрытый" and not
  // "видимый". Twelve hours are 0.5 of a day. The cell with the error has the value 0, yet its
  // text "#DIV/0!" is what must be read.
  const std::string rows =
      Row(Cell("office:value-type=\"float\" office:value=\"1001\"", P("1 001")) +
          Cell("office:value-type=\"float\" office:value=\"1.5\"", P("1,5")) +
          Cell("office:value-type=\"percentage\" office:value=\"0.25\"", P("25%")) +
          Cell("office:value-type=\"currency\" office:currency=\"RUB\" office:value=\"-3\"", P("-3 ₽")) +
          Cell("office:value-type=\"boolean\" office:boolean-value=\"true\"", P("ИСТИНА")) +
          Cell("office:value-type=\"boolean\" office:boolean-value=\"false\"", P("ЛОЖЬ"))) +
      Row(Cell("office:value-type=\"date\" office:date-value=\"2021-01-01\"", P("01.01.21")) +
          Cell("office:value-type=\"date\" office:date-value=\"2021-01-01T10:10:10\"", P("x")) +
          Cell("office:value-type=\"time\" office:time-value=\"PT12H00M00S\"", P("12:00")) +
          Cell("office:value-type=\"string\"", P("Орк")) +
          Cell("office:value-type=\"string\" office:string-value=\"скрытый\"", P("видимый"))) +
      // Formulas give the value their program stored; an error its text.
      Row(Cell("table:formula=\"of:=1+1\" office:value-type=\"float\" office:value=\"2\"", P("2")) +
          Cell("table:formula=\"of:=&quot;a&quot;\" office:value-type=\"string\"", P("a")) +
          Cell("table:formula=\"of:=1/0\" office:value-type=\"float\" office:value=\"0\" "
               "calcext:value-type=\"error\"",
               P("#DIV/0!")) +
          // An empty text, as spreadsheet programs store the result "".
          Cell("table:formula=\"of:=IF(1;&quot;&quot;;1)\"") +
          Cell("office:value-type=\"string\"", P("после")));
  EXPECT_EQ(ReadOdsMembers(HandWrittenOds(rows)), (SheetRows{{"1001", "1.5", "0.25", "-3", "1", "0"},
                                                             {"44197", tenPast10, "0.5", "Орк", "скрытый"},
                                                             {"2", "a", "#DIV/0!", "", "после"}}));
  // The 1904 system where the settings say so.
  const std::string dates = Row(Cell("office:value-type=\"date\" office:date-value=\"1904-01-02\""));
  // Without settings the day is counted in the 1900 system and gives 1463; with the null date
  // 1904-01-01 it is day 1.
  EXPECT_EQ(ReadOdsMembers(HandWrittenOds(dates)), (SheetRows{{"1463"}}));
  EXPECT_EQ(ReadOdsMembers(HandWrittenOds(dates,
                                          "<table:calculation-settings><table:null-date "
                                          "table:date-value=\"1904-01-01\"/></table:calculation-settings>")),
            (SheetRows{{"1"}}));
}

TEST(OdsReadTest, AttributesAreKnownByTheirNamespaceWhateverItsPrefix) {
  const std::string rows =
      Row(Cell("xmlns:o=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" o:value-type=\"float\" "
               "o:value=\"7\"",
               P("семь")) +
          // The same local names in another namespace say nothing of the value.
          Cell("xmlns:x=\"urn:x\" x:value-type=\"float\" x:value=\"8\" office:value-type=\"string\"",
               P("текст")));
  EXPECT_EQ(ReadOdsMembers(HandWrittenOds(rows)), (SheetRows{{"7", "текст"}}));
}

TEST(OdsReadTest, TextKeepsItsSpacesTabsAndLinesAndLeavesNotesOut) {
  const std::string rows = Row(
      Cell("office:value-type=\"string\"", P("  a  <text:s text:c=\"2\"/>b<text:tab/>c<text:line-break/>d")) +
      Cell("office:value-type=\"string\"", P("первая") + P("") + P("<text:s/>третья<text:s/>")) +
      Cell("office:value-type=\"string\"", "<office:annotation><text:p>заметка</text:p></office:annotation>" +
                                               P("<text:span text:style-name=\"T1\">жир</text:span>ный "
                                                 "<text:a xlink:href=\"x\">ссылка</text:a>")) +
      // The escapes of .xlsx are plain text here, in paragraphs and values.
      Cell("office:value-type=\"string\"", P("_x0001_ и _x005F_x0041_")) +
      Cell("office:value-type=\"string\" office:string-value=\"_x0041_\"", P("A")));
  EXPECT_EQ(ReadOdsMembers(HandWrittenOds(rows)),
            (SheetRows{{"a   b\tc\nd", "первая\n\n третья ", "жирный ссылка", "_x0001_ и _x005F_x0041_",
                        "_x0041_"}}));
}

TEST(OdsReadTest, RepeatedAndCoveredCellsTakeTheirPlaces) {
  // A covered cell still takes up its column, so the 5 under the merged cell's row lands in the
  // third. The final row stands for over a million rows of 16384 empty cells; it must add nothing
  // and must not be expanded.
  const std::string rows =
      Row(Cell("table:number-columns-repeated=\"2\"") + Cell("office:value-type=\"string\"", P("c")) +
          Cell("table:number-columns-repeated=\"2\" office:value-type=\"string\"", P("dd"))) +
      Row(Cell("table:number-columns-spanned=\"2\" office:value-type=\"string\"", P("слитая")) +
          "<table:covered-table-cell/><table:covered-table-cell office:value-type=\"float\" "
          "office:value=\"5\"><text:p>5</text:p></table:covered-table-cell>") +
      Row(Cell("office:value-type=\"string\"", P("дважды")), "table:number-rows-repeated=\"2\"") +
      "<table:table-row-group><table:table-header-rows>" +
      Row(Cell("office:value-type=\"string\"", P("в группе"))) +
      "</table:table-header-rows></table:table-row-group>" +
      // What spreadsheet programs write to the sheet's end: empty, and far.
      Row(Cell("table:number-columns-repeated=\"16384\""), "table:number-rows-repeated=\"1048570\"");
  EXPECT_EQ(
      ReadOdsMembers(HandWrittenOds(rows)),
      (SheetRows{{"", "", "c", "dd", "dd"}, {"слитая", "", "5"}, {"дважды"}, {"дважды"}, {"в группе"}}));
  // Copies right of the table's columns are refused, or dropped.
  const std::string wide =
      Row(Cell("table:number-columns-repeated=\"1000\" office:value-type=\"string\"", P("x")));
  // Of the 1000 copies just the three within the shape are made.
  EXPECT_EQ(ReadOdsMembers(HandWrittenOds(wide), SheetShape{3, true}), (SheetRows{{"x", "x", "x"}}));
  EXPECT_THROW(ReadOdsMembers(HandWrittenOds(wide), SheetShape{3, false}), UserError);
}

TEST(OdsReadTest, RowsRepeatedDownTheSheetOrFarBelowAreRead) {
  // A narrow sheet may fill every row of the format, however few bytes say so.
  const std::string repeated =
      Row(Cell("table:number-columns-repeated=\"3\" office:value-type=\"string\"", P("x")),
          "table:number-rows-repeated=\"300000\"") +
      Row(Cell(""), "table:number-rows-repeated=\"748575\"") +
      Row(Cell("table:number-columns-repeated=\"2\"") + Cell("office:value-type=\"string\"", P("last"))) +
      Row(Cell("table:number-columns-repeated=\"1024\""), "table:number-rows-repeated=\"1048576\"");
  const SheetRows rows = ReadOdsMembers(HandWrittenOds(repeated), SheetShape{3, true});
  ASSERT_EQ(rows.size(), 1048576u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"x", "x", "x"}));
  EXPECT_EQ(rows[299999], rows[0]);
  EXPECT_TRUE(rows[300000].empty());
  EXPECT_EQ(rows.back(), (std::vector<std::string>{"", "", "last"}));
}

TEST(OdsReadTest, RepetitionIsBoundedByTheSheetsSize) {
  struct Case {
    const char* what;
    std::string rows;
    const char* says;
    SheetShape shape{3, true};
  };
  const Case cases[] = {
      {"a wide text row a million times, read with no table's shape",
       Row(Cell("table:number-columns-repeated=\"20\" office:value-type=\"string\"", P("x")),
           "table:number-rows-repeated=\"1048576\""),
       "удалите пустые строки", SheetShape{}},
      {"a long text repeated down the sheet",
       Row(Cell("office:value-type=\"string\"", P("<text:s text:c=\"1000000\"/>x")),
           "table:number-rows-repeated=\"100000\""),
       "повторённые ячейки"},
      {"a billion spaces", Row(Cell("office:value-type=\"string\"", P("<text:s text:c=\"1000000000\"/>"))),
       "повторённые ячейки"},
      {"a text past the last row",
       Row(Cell(""), "table:number-rows-repeated=\"1048576\"") +
           Row(Cell("office:value-type=\"string\"", P("x"))),
       "строка 1048577"},
      {"a text past the last column",
       Row(Cell("table:number-columns-repeated=\"16384\"") + Cell("office:value-type=\"string\"", P("x"))),
       "больше 16384 ячеек"},
      {"a repeat count that is no number", Row(Cell("table:number-columns-repeated=\"x\"")), "повторов"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string error = ErrorOf([&] { ReadOdsMembers(HandWrittenOds(c.rows), c.shape); });
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

TEST(OdsReadTest, BrokenEncryptedAndAmbiguousPackagesAreRefusedSayingWhy) {
  ZipMembers encrypted = HandWrittenOds("");
  // The content itself stays readable; the encryption-data entry in the manifest is what marks the
  // package as protected.
  encrypted[1].second =
      Xml("<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">"
          "<manifest:file-entry "
          "manifest:full-path=\"content.xml\"><manifest:encryption-data/></manifest:file-entry>"
          "</manifest:manifest>");
  ZipMembers twice = HandWrittenOds("");
  // WriteZip stores the copy as a second member of the same name.
  twice.push_back(twice.back());
  ZipMembers notXml = HandWrittenOds("");
  notXml.back().second = "<office:document-content>";
  const struct {
    const char* what;
    ZipMembers members;
    const char* says;
  } cases[] = {
      {"encrypted", encrypted, "защищена паролем"},
      {"two contents", twice, "две части с именем «content.xml»"},
      {"no content", {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}}, "не книга .ods"},
      {"content that is not XML", notXml, "content.xml"},
  };
  for (const auto& c : cases) {
    const std::string error = ErrorOf([&] { ReadOdsMembers(c.members); });
    EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
  }
  TempFolder folder;
  // Three bytes of text are no zip, so this file has to fail before any member is looked for.
  folder.Write("text.ods", Bytes{'I', 'd', '\n'});
  const std::string error = ErrorOf([&] { ReadWorkbook(folder.File("text.ods"), FormatOf(".ods")); });
  EXPECT_NE(error.find("не книга .ods"), std::string::npos) << error;
}

// Three columns as a table's layout gives them: wide, hidden, narrow.
class LayoutSource final : public SheetSource {
 public:
  // Two rows of three columns hold the texts 0 to 5 with 4 left empty, so the tests below count
  // five written cells. A width of 0 marks the hidden column.
  std::size_t RowCount() const override { return 2; }
  std::size_t ColumnCount() const override { return 3; }
  int ColumnPixels(std::size_t column) const override { return kPixels[column]; }
  void CellText(std::size_t row, std::size_t column, std::string& text) const override {
    text = row == 1 && column == 1 ? "" : std::to_string(row * 3 + column);
  }
  static constexpr int kPixels[3] = {180, 0, 40};
};

// Gives back an empty text when the zip or the member cannot be opened, so the caller's search
// fails with a message instead of a crash.
std::string ZipMember(const std::string& path, const std::string& name) {
  unzFile zip = unzOpen64(path.c_str());
  std::string data;
  if (zip && unzLocateFile(zip, name.c_str(), 0) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
    char chunk[4096];
    int got = 0;
    // Ends at 0, the end of the member, and also at a negative error code, keeping what was read
    // so far.
    while ((got = unzReadCurrentFile(zip, chunk, sizeof chunk)) > 0)
      data.append(chunk, static_cast<std::size_t>(got));
    unzCloseCurrentFile(zip);
  }
  if (zip) unzClose(zip);
  return data;
}

std::size_t Count(const std::string& text, const std::string& piece) {
  std::size_t count = 0;
  // Moves on by one character after each find, so overlapping finds would count too; the pieces
  // searched for here cannot overlap.
  for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
  return count;
}

TEST(WorkbookExportTest, XlsxCellsAndColumnsHaveTheTextFormatAndTheLayoutsWidths) {
  TempFolder folder;
  const std::string path = folder.File("layout.xlsx");
  WriteWorkbook(path, FormatOf(".xlsx"), LayoutSource());
  const std::string styles = ZipMember(path, "xl/styles.xml");
  const std::string sheet = ZipMember(path, "xl/worksheets/sheet1.xml");
  // The one cell format beside the default has the built-in text format 49
  // ("@"), which spreadsheet programs know as Text.
  EXPECT_NE(styles.find("<xf numFmtId=\"49\""), std::string::npos) << styles;
  // Five cells for six places: the empty one is not written.
  EXPECT_EQ(Count(sheet, "<c "), 5u) << sheet;
  EXPECT_EQ(Count(sheet, " s=\"1\""), 5u) << "every cell: " << sheet;
  EXPECT_EQ(Count(sheet, " style=\"1\""), 3u) << "every column: " << sheet;
  // Widths in characters of 7 pixels, padding included, as spreadsheet
  // programs round them: 180 pixels, 16 for the hidden column, 40.
  EXPECT_NE(sheet.find("<col min=\"1\" max=\"1\" width=\"25.7109375\""), std::string::npos) << sheet;
  EXPECT_NE(sheet.find("<col min=\"2\" max=\"2\" width=\"2.28515625\""), std::string::npos) << sheet;
  EXPECT_NE(sheet.find("<col min=\"3\" max=\"3\" width=\"5.7109375\""), std::string::npos) << sheet;
  EXPECT_EQ(ReadWorkbook(path, FormatOf(".xlsx")), (SheetRows{{"0", "1", "2"}, {"3", "", "5"}}));
}

TEST(WorkbookExportTest, OdsCellsAndColumnsHaveTheTextFormatAndTheLayoutsWidths) {
  TempFolder folder;
  const std::string path = folder.File("layout.ods");
  WriteWorkbook(path, FormatOf(".ods"), LayoutSource());
  const Bytes file = folder.Read("layout.ods");
  // The type comes first, stored as it is, where programs look for it.
  const std::string head(file.begin() + 30, file.begin() + 38 + 46);
  EXPECT_EQ(head, "mimetypeapplication/vnd.oasis.opendocument.spreadsheet");
  EXPECT_EQ(file[8], 0) << "stored, not deflated";
  const std::string content = ZipMember(path, "content.xml");
  EXPECT_NE(content.find("<number:text-style style:name=\"N100\"><number:text-content/>"), std::string::npos);
  EXPECT_NE(content.find("style:name=\"ce1\" style:family=\"table-cell\" style:data-style-name=\"N100\""),
            std::string::npos);
  EXPECT_EQ(Count(content, "<table:table-cell office:value-type=\"string\">"), 5u) << content;
  EXPECT_EQ(Count(content, "table:default-cell-style-name=\"ce1\""), 3u) << "every column: " << content;
  // At 96 pixels to the inch: 180 pixels, 16 for the hidden column, 40.
  const std::string widths[] = {"1.8750in", "0.1667in", "0.4167in"};
  std::size_t at = 0;
  for (const std::string& width : widths) {
    at = content.find("style:column-width=\"" + width + "\"", at);
    EXPECT_NE(at, std::string::npos) << width << ": " << content;
  }
  EXPECT_EQ(ReadWorkbook(path, FormatOf(".ods")), (SheetRows{{"0", "1", "2"}, {"3", "", "5"}}));
}

TEST(WorkbookExportTest, OdsTextsTakeTheFormatsOwnFormsAndReadBackTheSame) {
  const struct {
    std::string text;
    const char* written;  // the cell's paragraphs in content.xml
  } cases[] = {
      {"a\tb", "<text:p>a<text:tab/>b</text:p>"},
      {"a  b", "<text:p>a <text:s/>b</text:p>"},
      {"   three", "<text:p><text:s text:c=\"3\"/>three</text:p>"},
      {"end ", "<text:p>end<text:s/></text:p>"},
      {"a \t b", "<text:p>a<text:s/><text:tab/><text:s/>b</text:p>"},
      {"one\n two\n", "<text:p>one</text:p><text:p><text:s/>two</text:p><text:p></text:p>"},
      {"_x0041_ _x005F_", "<text:p>_x0041_ _x005F_</text:p>"},
      {"a & <b> \"c\"", "<text:p>a &amp; &lt;b&gt; \"c\"</text:p>"},
      {" ", "<text:p><text:s/></text:p>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TempFolder folder;
    const std::string path = folder.File("forms.ods");
    WriteWorkbook(path, FormatOf(".ods"), SheetRows{{c.text}});
    const std::string content = ZipMember(path, "content.xml");
    EXPECT_NE(content.find("<table:table-cell office:value-type=\"string\">" + std::string(c.written) +
                           "</table:table-cell>"),
              std::string::npos)
        << content;
    EXPECT_EQ(ReadWorkbook(path, FormatOf(".ods")), SheetRows{{c.text}});
  }
}

TEST(WorkbookExportTest, OdsRefusesAControlCharacterNamingTheCellAndKeepsTheOldFile) {
  for (const std::string& text :
       {std::string("a\x01"), std::string("a\rb"), std::string("\x1F"), std::string("a\0b", 3)}) {
    SCOPED_TRACE(::testing::PrintToString(text));
    TempFolder folder;
    const std::string path = folder.File("control.ods");
    WriteWorkbook(path, FormatOf(".ods"), SheetRows{{"прежнее"}});
    const std::string error = ErrorOf([&] {
      WriteWorkbook(path, FormatOf(".ods"), SheetRows{{"1", "2"}, {"3", text}});
    });
    for (const char* says : {"control.ods", "строка 2, столбец 2", ".xlsx"})
      EXPECT_NE(error.find(says), std::string::npos) << error;
    EXPECT_EQ(ReadWorkbook(path, FormatOf(".ods")), SheetRows{{"прежнее"}});
    EXPECT_EQ(folder.FileCount(), 1u);
  }
}

// Cells kept as cp1251, as a table's are, handed out as they stand.
class Cp1251Source final : public SheetSource {
 public:
  explicit Cp1251Source(std::vector<std::vector<std::string>> rows) : rows_(std::move(rows)) {}
  std::size_t RowCount() const override { return rows_.size(); }
  std::size_t ColumnCount() const override { return rows_.empty() ? 0 : rows_[0].size(); }
  int ColumnPixels(std::size_t) const override { return kDefaultColumnPixels; }
  void CellText(std::size_t row, std::size_t column, std::string& text) const override {
    text = Cp1251ToUtf8(rows_[row][column]);
  }
  bool HoldsCp1251(std::size_t) const override { return true; }
  std::string_view Cp1251Cell(std::size_t row, std::size_t column) const override {
    return rows_[row][column];
  }

 private:
  std::vector<std::vector<std::string>> rows_;
};

TEST(WorkbookExportTest, XlsxOfCp1251CellsReadsBackAsTheirUtf8) {
  const std::vector<std::string> texts = {
      "Меч «Ярость» № 5",           // letters and signs of cp1251's upper half
      "a & b < c > d \"e\" 'f'",    // what XML text must write as entities
      " leading and trailing\t",    // space a reader keeps only when told to
      "\x01 control _x0041_ \r\n",  // escapes, and text that looks like one
      "",
  };
  std::vector<std::vector<std::string>> cells;
  SheetRows expected;
  // Rows enough that the sheet's XML spans several blocks of the deflater.
  for (int r = 0; r < 20000; ++r) {
    std::vector<std::string> row;
    // The row number at the end makes each non-empty text different from row to row, so a row that
    // was lost or moved would show. The result of the conversion is dereferenced, so the texts
    // must fit cp1251.
    row.reserve(std::size(texts));
    for (const std::string& text : texts)
      row.push_back(*Utf8ToCp1251(text + (text.empty() ? "" : std::to_string(r))));
    // Rows 999, 1999 and so on have no text. The last of them is 19999, the final row, so the
    // expected sheet ends at 19999 rows.
    if (r % 1000 == 999) row.assign(texts.size(), "");  // a row with no text
    cells.push_back(row);
    std::vector<std::string> utf8;
    utf8.reserve(row.size());
    // The expected texts are made from the converted cells, so both sides start from the same
    // cp1251 bytes.
    for (const std::string& cell : row) utf8.push_back(Cp1251ToUtf8(cell));
    while (!utf8.empty() && utf8.back().empty()) utf8.pop_back();
    expected.push_back(utf8);
  }
  while (!expected.empty() && expected.back().empty()) expected.pop_back();
  TempFolder folder;
  const std::string path = folder.File("cp1251.xlsx");
  WriteWorkbook(path, FormatOf(".xlsx"), Cp1251Source(cells));
  SheetRows read = ReadWorkbook(path, FormatOf(".xlsx"));
  // Just the row ends are trimmed here; the number of rows is compared as the reader gives it.
  for (auto& row : read)
    while (!row.empty() && row.back().empty()) row.pop_back();
  ASSERT_EQ(read.size(), expected.size());
  // Stops at the first wrong row, where EXPECT_EQ could print thousands of them.
  for (std::size_t r = 0; r < read.size(); ++r) ASSERT_EQ(read[r], expected[r]) << "row " << r;
}

TEST(WorkbookExportTest, XlsCellsAndColumnsHaveTheTextFormatAndTheLayoutsWidths) {
  const Bytes file = Biff8Workbook(LayoutSource());
  // The Workbook stream starts in the first sector after the header.
  const auto u16 = [&](std::size_t at) { return unsigned{file.at(at)} | unsigned{file.at(at + 1)} << 8; };
  std::vector<unsigned> xfFormats, labelXfs, columnWidths, columnXfs;
  // Walks the BIFF records: two bytes of type, two of size, then the data. The step by size leads
  // from one record to the next, so it works only while the stream lies in consecutive sectors.
  for (std::size_t at = 512; at + 4 <= file.size();) {
    const unsigned type = u16(at), size = u16(at + 2);
    const std::size_t data = at + 4;
    // Type E0 is a cell format, whose number format stands at offset 2. Type FD is a text cell,
    // with its format after row and column, at offset 4.
    if (type == 0x00E0) xfFormats.push_back(u16(data + 2));
    if (type == 0x00FD) labelXfs.push_back(u16(data + 4));
    // Type 7D describes columns: first, last, width, format, two bytes each.
    if (type == 0x007D) {
      columnWidths.push_back(u16(data + 4));
      columnXfs.push_back(u16(data + 6));
    }
    // The workbook's global part ends with an EOF record of its own, before any cell, so the walk
    // stops at the first EOF after a text cell.
    if (type == 0x000A && !labelXfs.empty()) break;  // the sheet's EOF
    at = data + size;
  }
  ASSERT_EQ(xfFormats.size(), 16u);
  // Cells and columns refer to format 15, the last of the sixteen, which therefore has to be the
  // text format.
  EXPECT_EQ(xfFormats[15], 49u) << "the cell format is text";
  EXPECT_EQ(labelXfs, std::vector<unsigned>(5, 15u));
  EXPECT_EQ(columnXfs, std::vector<unsigned>(3, 15u));
  // In 1/256 of a 7-pixel digit; the hidden column gets 16 pixels.
  EXPECT_EQ(columnWidths, (std::vector<unsigned>{180 * 256 / 7, 16 * 256 / 7, 40 * 256 / 7}));
}

#ifndef _WIN32  // permission bits and an effective user id
// Workbooks saved into a folder the user may not write into: each format
// names the file and the reason, and prints nothing of its own.
// While it lives, file access runs as an ordinary user when the test runs as
// the super-user, whom permission bits do not stop.
class OrdinaryUser {
 public:
  // Just the effective user changes. The real one stays root, which is what lets the destructor
  // switch back. For a test run by an ordinary user nothing is done.
  OrdinaryUser() : wasRoot_(::geteuid() == 0) {
    if (wasRoot_ && ::seteuid(65534) != 0) ADD_FAILURE() << "seteuid to nobody failed";
  }
  ~OrdinaryUser() {
    if (wasRoot_ && ::seteuid(0) != 0) ADD_FAILURE() << "seteuid back to root failed";
  }
  // A copy would switch back to root on its destruction while the first object is still meant to
  // hold the ordinary user.
  OrdinaryUser(const OrdinaryUser&) = delete;
  OrdinaryUser& operator=(const OrdinaryUser&) = delete;

 private:
  bool wasRoot_;
};

TEST(UnwritableFolderTest, EachFormatNamesTheFileAndSaysAccessIsDenied) {
  TempFolder folder;
  // The ordinary user has to be able to pass through the outer folder; otherwise access would
  // already be refused there and not at the locked one.
  std::filesystem::permissions(folder.File(""), std::filesystem::perms(0755));
  const std::string locked = folder.File("locked");
  std::filesystem::create_directory(locked);
  // The folder can be listed and entered but not written, so creating the file is what fails.
  std::filesystem::permissions(locked, std::filesystem::perms(0555));
  const struct {
    WorkbookFormat format;
    const char* name;
  } cases[] = {{FormatOf(".xlsx"), "sheet.xlsx"},
               {FormatOf(".xls"), "sheet.xls"},
               {FormatOf(".ods"), "sheet.ods"},
               {FormatOf(".csv"), "sheet.csv"}};
  for (const auto& c : cases) {
    const std::string path = locked + "/" + c.name;
    std::string message;
    ::testing::internal::CaptureStderr();
    {
      // Lives in a block of its own, so the test has its own rights back before the checks. The
      // catch is inside as well and keeps the message for them.
      OrdinaryUser user;
      try {
        WriteWorkbook(path, c.format, SheetRows{{"1", "текст"}});
      } catch (const UserError& e) {
        message = e.what();
      }
    }
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("«" + path + "»"), std::string::npos) << message;
    EXPECT_NE(message.find("нет доступа"), std::string::npos) << message;
    EXPECT_EQ(printed, "") << c.name;
    // No partly written file may remain under the name asked for.
    EXPECT_FALSE(std::filesystem::exists(path)) << c.name;
  }
}
#endif

}  // namespace
}  // namespace orvanel::test
