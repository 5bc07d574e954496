// Sheet rows into a Grid: CSV files as people and spreadsheet programs make
// them, and the rules every sheet format shares.

#include <gtest/gtest.h>

#include "editor_fakes.h"
#include "exchange/formats/csv.h"
#include "exchange/formats/workbook.h"
#include "exchange/grid_export.h"
#include "exchange/grid_import.h"
#include "exchange/sheet_messages.h"
#include "fuzz/stored_zip.h"
#include "shell/user_error.h"
#include "tables/npc_names.h"
#include "tables/unicode.h"
#include "test_support.h"
#include "workbook_format_of.h"

namespace orvanel::test {
namespace {

// What an import gave: the rows and the sheet row of Grid row 0, or the
// message it was refused with.
struct Imported {
  Rows rows;
  int firstSheetRow = 0;
  std::string refusal;
};

Imported ImportCsvText(const std::string& bytes, const FileKind& kind = NpcNamesKind()) {
  Imported result;
  Grid grid;
  try {
    result.firstSheetRow = ImportCsv(bytes, kind, grid);
    result.rows = RowsOf(grid);
    EXPECT_EQ(grid.GetCellText(0, grid.RowCount() - 1), "") << "the blank last row";
  } catch (const UserError& e) {
    result.refusal = e.what();
  }
  return result;
}

const std::string kBom = "\xEF\xBB\xBF";
const std::string kOrcCp1251 = "\xCE\xF0\xEA";  // "Орк"

// UTF-8 text as UTF-16 bytes of either order, after their byte-order mark.
std::string Utf16WithMark(const std::string& utf8, bool bigEndian) {
  std::string bytes;
  for (const char16_t unit : u"\uFEFF" + Utf8ToUtf16(utf8)) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

TEST(SheetImportTest, ReadsTheCsvFilesPeopleMake) {
  struct Case {
    const char* what;
    std::string bytes;
    Rows rows;
    int firstSheetRow = 1;
  };
  const Rows orc = {{"1", kOrcCp1251, "00000000", ""}};
  const Rows two = {{"1", "a", "00000000", "t"}, {"2", "b", "000000FF", ""}};
  const Case cases[] = {
      {"UTF-8 with a BOM", kBom + "1,Орк,00000000,\n", orc},
      {"UTF-8 without one", "1,Орк,00000000,\n", orc},
      {"UTF-16 little endian with its mark", Utf16WithMark("1,Орк,00000000,\r\n", false), orc},
      {"UTF-16 big endian with its mark", Utf16WithMark("1;Орк;00000000;\n", true), orc},
      {"cp1251 (not UTF-8)", "1," + kOrcCp1251 + ",00000000,\n", orc},
      {"cp1251 and ';'", "1;" + kOrcCp1251 + ";00000000;\r\n", orc},
      {"tab separated", "1\ta\t00000000\tt\n2\tb\t000000FF\t\n", two},
      {"';' without the last column, empty in every row",
       "1;a;00000000\r\n2;b;000000FF\r\n",
       {{"1", "a", "00000000", ""}, {"2", "b", "000000FF", ""}}},
      {"';' with commas in the cells", "1;a,b;00000000;t\n", {{"1", "a,b", "00000000", "t"}}},
      {"',' where ';' splits the first line wrong", "1,a;b,00000000,t\n", {{"1", "a;b", "00000000", "t"}}},
      {"',' where two separators would do", "1,a;b;c,d;e,f\n", {{"1", "a;b;c", "d;e", "f"}}},
      {"a quoted separator does not count", "1;\"a;b\";00000000;t\n", {{"1", "a;b", "00000000", "t"}}},
      {"a header row is left out", "Id,Название,Цвет,Ник\n1,a,00000000,t\n2,b,000000FF,\n", two, 2},
      {"so is one of the English titles", "Id,Name,Colour,Nick\n1,a,00000000,t\n2,b,000000FF,\n", two, 2},
      {"but not one of titles mixed",
       "Id,Name,Цвет,Ник\n1,a,00000000,t\n",
       {{"Id", "Name", "\xD6\xE2\xE5\xF2", "\xCD\xE8\xEA"}, {"1", "a", "00000000", "t"}}},
      {"a cp1251 header with ';'",
       "Id;\xCD\xE0\xE7\xE2\xE0\xED\xE8\xE5;\xD6\xE2\xE5\xF2;\xCD\xE8\xEA\r\n1;" + kOrcCp1251 +
           ";00000000;\r\n",
       orc, 2},
      {"blank lines at the end", "1,a,00000000,t\n2,b,000000FF,\n\n\r\n\n", two},
      {"rows of empty cells at the end", "1,a,00000000,t\n2,b,000000FF,\n,,,\n\"\",,,\n", two},
      {"CR line ends, no end at the last", "1,a,00000000,t\r2,b,000000FF,", two},
      {"empty cells right of the table", "1,a,00000000,t,,\n2,b,000000FF,,,,\n", two},
      {"a quoted line break",
       "1,\"x\r\ny\",00000000,\"say \"\"hi\"\"\"\n",
       {{"1", "x\r\ny", "00000000", "say \"hi\""}}},
  };
  for (const Case& c : cases) {
    const Imported got = ImportCsvText(c.bytes);
    EXPECT_EQ(got.refusal, "") << c.what;
    EXPECT_EQ(got.rows, c.rows) << c.what;
    EXPECT_EQ(got.firstSheetRow, c.firstSheetRow) << c.what;
  }
}

// A refusal names the sheet row (from 1, counted as the spreadsheet program
// counts its rows) and the column, or the row where a quote was left open.
TEST(SheetImportTest, RefusalsNameTheRowAndColumn) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> named;
  };
  const Case cases[] = {
      {"an open quote", "1,a,00000000,t\n2,\"b,00000000,t\n3,c,00000000,t\n", {"кавычка", "строке 2"}},
      {"an open quote after a quoted line break: the file's line, then the sheet row",
       "1,\"two\nlines\",00000000,t\n2,b,00000000,\"t\n",
       {"кавычка", "строке 3 файла (строка листа 2)"}},
      {"an open quote after line breaks of every kind in quotes",
       "1,\"a\r\nb\rc\nd\",00000000,t\n\n2,\"b,00000000,t\n",
       {"строке 6 файла (строка листа 3)"}},
      {"a character cp1251 lacks after a quoted line break",
       "1,\"x\ny\",00000000,t\n2,b,00000000,☃\n",
       {"Строка 3 файла (строка листа 2), столбец «Ник»"}},
      {"too many fields after a quoted line break",
       "1,\"x\ny\",00000000,t\n2,b,00000000,t,extra\n",
       {"Строка 3 файла (строка листа 2): полей 5"}},
      {"UTF-16 cut inside a unit", Utf16WithMark("1,a,00000000,t\n", false) + "x", {"UTF-16"}},
      {"an open quote in cp1251 with ';'",
       "1;" + kOrcCp1251 + ";00000000;\n2;\"" + kOrcCp1251 + ";0;\n",
       {"строке 2"}},
      {"a character cp1251 lacks",
       "1,a,00000000,t\n2,b,00000000,снег ☃\n",
       {"Строка 2, столбец «Ник»", "«☃» (U+2603)", "cp1251"}},
      {"the same after a header",
       "Id,Название,Цвет,Ник\n1,日,00000000,\n",
       {"Строка 2, столбец «Название»", "«日» (U+65E5)"}},
      {"text right of the table", "1,a,00000000,t,,extra\n", {"Строка 1", "полей 6"}},
      {"a blank line between rows", "1,a,00000000,t\n\n\n3,b,00000000,\n", {"Строка 2", "«Id»"}},
  };
  for (const Case& c : cases) {
    const std::string refusal = ImportCsvText(c.bytes).refusal;
    ASSERT_NE(refusal, "") << c.what;
    for (const std::string& part : c.named)
      EXPECT_NE(refusal.find(part), std::string::npos) << c.what << ": " << refusal;
  }
}

// A sheet that gives no row of the table would make an empty table of
// whatever it replaces; it is refused, in every format alike.
TEST(SheetImportTest, ASheetOfNoTableRowIsRefusedInEveryFormat) {
  const std::pair<const char*, SheetRows> sheets[] = {
      {"an empty sheet", {}},
      {"the header alone", {{"Id", "Название", "Цвет", "Ник"}}},
      {"empty cells alone", {{"", "", "", ""}, {"", "", "", ""}}},
  };
  TempFolder folder;
  for (const char* extension : {".csv", ".xlsx", ".xls"}) {
    for (const auto& [what, rows] : sheets) {
      const std::string path = folder.File(std::string("sheet") + extension);
      WriteWorkbook(path, FormatOf(extension), rows);
      Grid grid;
      std::string refusal;
      try {
        ImportSheet(path, NpcNamesKind(), grid);
      } catch (const UserError& e) {
        refusal = e.what();
      }
      EXPECT_NE(refusal.find("в листе нет ни одной строки таблицы"), std::string::npos)
          << extension << ", " << what << ": " << refusal;
    }
  }
  // CSV files that people make: nothing, line breaks, separators alone.
  for (const std::string& bytes : {std::string(), std::string(100000, '\n'), std::string(",,,\n,,,\n")})
    EXPECT_NE(ImportCsvText(bytes).refusal.find("в листе нет ни одной строки таблицы"), std::string::npos)
        << bytes.size() << " bytes";
}

// An .xlsx sheet is read into the table row by row as it is met; one whose
// rows come out of order is read again whole, the import starting over, so
// that every row takes its place and a header met late is still one.
TEST(SheetImportTest, RowsOfAnXlsxSheetOutOfOrderTakeTheirPlaces) {
  const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  const std::string inline1 = "t=\"inlineStr\"><is><t>";
  const std::string sheet = "<worksheet xmlns=\"" + main +
                            "\"><sheetData>"
                            "<row r=\"3\"><c r=\"A3\"><v>2</v></c><c r=\"B3\" " +
                            inline1 +
                            "Эльф</t></is></c></row>"
                            "<row r=\"1\"><c " +
                            inline1 + "Id</t></is></c><c " + inline1 + "Название</t></is></c><c " + inline1 +
                            "Цвет</t></is></c><c " + inline1 +
                            "Ник</t></is></c></row>"
                            "<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"B2\" " +
                            inline1 +
                            "Орк</t></is></c>"
                            "<c r=\"C2\" " +
                            inline1 +
                            "00000000</t></is></c></row>"
                            "<row r=\"3\"><c r=\"C3\" " +
                            inline1 +
                            "000000FF</t></is></c></row>"
                            "</sheetData></worksheet>";
  const Bytes package = fuzz::StoredZip({
      {"xl/workbook.xml",
       "<workbook xmlns=\"" + main +
           "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
           "relationships\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
       "Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
       "Target=\"worksheets/sheet1.xml\"/></Relationships>"},
      {"xl/worksheets/sheet1.xml", sheet},
  });
  TempFolder folder;
  folder.Write("rows.xlsx", package);
  Grid grid;
  EXPECT_EQ(ImportSheet(folder.File("rows.xlsx"), NpcNamesKind(), grid), 2);
  EXPECT_EQ(RowsOf(grid),
            (Rows{{"1", kOrcCp1251, "00000000", ""}, {"2", "\xDD\xEB\xFC\xF4", "000000FF", ""}}));
}

// Rows of empty cells between others are rows of the table. No kind takes
// such a row (an id or a number is always wanted), so they are refused as
// soon as a row with text follows, naming the first of them.
TEST(SheetImportTest, EmptyRowsBetweenOthersAreRefusedNamingTheFirst) {
  for (const FileKind* kind : AllFileKinds()) {
    if (!kind->CanSave()) continue;
    // An empty line, two rows of empty cells, then a row with text.
    const std::string separators(kind->columns.size() - 1, ',');
    std::string csv = "x" + separators;
    csv.append("\n\n").append(separators).append("\n").append(separators);
    csv.append("\nx").append(separators).append("\n");
    const Imported got = ImportCsvText(csv, *kind);
    EXPECT_EQ(got.refusal.rfind("Строка 2, столбец", 0), 0u) << kind->fileName << ": " << got.refusal;
  }
}

// Input of nothing but separators or line breaks is refused or read without
// a cell or row for each of them.
TEST(SheetImportTest, PathologicalInputIsRefusedEarly) {
  const std::string commas = "1" + std::string(4000000, ',') + "x\n";
  EXPECT_NE(ImportCsvText(commas).refusal.find("Строка 1: полей 4000001"), std::string::npos);
  const std::string emptyFields = "1,a,00000000,t" + std::string(4000000, ',') + "\n";
  EXPECT_EQ(ImportCsvText(emptyFields).rows, (Rows{{"1", "a", "00000000", "t"}}));
  const std::string lines = "1,a,00000000,t" + std::string(4000000, '\n') + "2,b,00000000,\n";
  EXPECT_NE(ImportCsvText(lines).refusal.find("Строка 2"), std::string::npos);
}

TEST(CsvDetectionTest, SeparatorAndEncoding) {
  EXPECT_EQ(DetectCsvSeparator("a;b;c;d\n1,2", 4), ';');
  EXPECT_EQ(DetectCsvSeparator("a\tb\n", 2), '\t');
  EXPECT_EQ(DetectCsvSeparator("a;b;c;d\n", 3), ',') << "none splits into 3";
  // Fewer fields on every line: the last columns were empty in every row.
  EXPECT_EQ(DetectCsvSeparator("a;b\n\nc;d\r\ne;\"f,g\"\n", 3), ';');
  EXPECT_EQ(DetectCsvSeparator("a;b\nc;d;e\n", 4), ',') << "lines that disagree";
  EXPECT_EQ(DetectCsvSeparator("a;b,c\n", 4), ',') << "two candidates";
  EXPECT_EQ(DetectCsvSeparator("a;b\n", kWidestSheet), ',') << "a sheet read whole has no known columns";
  EXPECT_EQ(DetectCsvSeparator("\"a;b\",c\n", 2), ',');
  std::string storage;
  EXPECT_EQ(CsvTextAsUtf8(kBom + "\xD0\x9E", storage), "\xD0\x9E");
  try {
    CsvTextAsUtf8(kBom + "a\nb\n\xCE\xF0\xEA", storage);
    ADD_FAILURE() << "bytes that are not UTF-8 after the mark of UTF-8";
  } catch (const UserError& e) {
    EXPECT_NE(std::string(e.what()).find("строке 3"), std::string::npos) << e.what();
  }
  EXPECT_EQ(CsvTextAsUtf8("\xD0\x9E", storage), "\xD0\x9E");
  EXPECT_EQ(ParseCsv(kBom + kBom + "a"), (std::vector<CsvRow>{{kBom + "a"}})) << "one mark is taken off";
  EXPECT_EQ(CsvTextAsUtf8(kOrcCp1251, storage), "Орк");
  // Overlong forms and surrogates are no UTF-8: such text is cp1251.
  EXPECT_EQ(CsvTextAsUtf8("\xC0\xAF", storage), "\xD0\x90\xD0\x87");
  EXPECT_EQ(CsvTextAsUtf8("abcdefgh\xED\xA0\x80", storage), "abcdefgh\xD0\xBD\xC2\xA0\xD0\x82");
}

}  // namespace
}  // namespace orvanel::test
