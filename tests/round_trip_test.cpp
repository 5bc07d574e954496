#include "round_trip.h"

#include <algorithm>

#include "cli_run.h"
#include "csv_dump_fixture.h"
#include "editor_fakes.h"
#include "exchange/formats/workbook.h"
#include "exchange/grid_export.h"
#include "exchange/grid_import.h"
#include "exchange/po_file.h"
#include "exchange/po_translation.h"
#include "shell/user_error.h"
#include "tables/cell_check.h"
#include "tables/cell_encoding.h"

namespace orvanel::test {
namespace {

// Whether a cell holds a lone surrogate, which only a format of UTF-16
// texts carries: the formats of UTF-8 texts refuse it, naming the cell.
bool HoldsLoneSurrogate(const FileKind& kind, const Rows& rows) {
  for (const auto& row : rows)
    for (std::size_t c = 0; c < row.size(); ++c)
      if (CellHoldsLoneSurrogate(ColumnEncoding(kind.columns, static_cast<int>(c)), row[c])) return true;
  return false;
}

// The table as the editor holds it after opening file.
void ReadIntoGrid(const FileKind& kind, const Bytes& file, Grid& grid) {
  PrepareGrid(grid, kind);
  NoProgress progress;
  kind.read(LoadBuffer(file), grid, progress);
}

TEST_P(RoundTrip, WriteReadWriteGivesTheSameBytesAndCells) {
  const RoundTripCase& c = GetParam();
  const FileKind& kind = *FindFileKind(c.kindFile);
  const Bytes first = WriteRows(kind, c.rows);
  const Rows read = ReadRows(kind, first);
  ASSERT_EQ(read.size(), c.rows.size());
  for (std::size_t r = 0; r < read.size(); ++r) {
    for (std::size_t col = 0; col < read[r].size(); ++col) {
      const auto& derived = c.derivedColumns;
      if (std::find(derived.begin(), derived.end(), int(col)) == derived.end()) {
        EXPECT_EQ(read[r][col], c.rows[r][col]) << "row " << r << " column " << col;
      }
    }
  }
  EXPECT_EQ(WriteRows(kind, read), first);
}

// A cell is judged with its record and the row after it only; on rows the
// save takes, no cell is judged bad, in any kind, the later rows of a
// multi-row record included.
TEST_P(RoundTrip, NoCellOfRowsTheSaveTakesIsMarkedBad) {
  const RoundTripCase& c = GetParam();
  const FileKind& kind = *FindFileKind(c.kindFile);
  Grid grid;
  FillGrid(grid, kind, ReadRows(kind, WriteRows(kind, c.rows)));
  for (int row = 0; row < grid.RowCount() - 1; ++row)
    for (int column = 0; column < grid.ColumnCount(); ++column)
      EXPECT_FALSE(CheckCell(kind, grid, column, row).has_value()) << "row " << row << " column " << column;
}

// The command-line tool's CSV dump and import carry every cell unchanged.
TEST_P(RoundTrip, CsvDumpAndImportAgreeWithTheCodec) {
  const RoundTripCase& c = GetParam();
  const FileKind& kind = *FindFileKind(c.kindFile);
  const Bytes file = WriteRows(kind, c.rows);
  Grid grid;
  ReadIntoGrid(kind, file, grid);
  NoProgress progress;
  if (HoldsLoneSurrogate(kind, c.rows)) {
    EXPECT_NE(UserErrorOf([&] { DumpCsv(grid, kind); }).find("строка 1, столбец"), std::string::npos);
    return;
  }
  const std::string csv = DumpCsv(grid, kind);
  Grid imported;
  if (c.rows.empty()) {
    // A dump of no row is a sheet of no row, which an import refuses.
    EXPECT_THROW(ImportCsv(csv, kind, imported), UserError);
    return;
  }
  ImportCsv(csv, kind, imported);
  EXPECT_EQ(RowsOf(imported), RowsOf(grid));
  EXPECT_EQ(kind.WriteBytes(imported, progress), file);
}

// A dump that streams through the file prints what the Grid's dump prints.
TEST_P(RoundTrip, TheStreamedDumpIsTheGridsDump) {
  const RoundTripCase& c = GetParam();
  const FileKind& kind = *FindFileKind(c.kindFile);
  const Bytes file = WriteRows(kind, c.rows);
  Grid grid;
  ReadIntoGrid(kind, file, grid);
  if (HoldsLoneSurrogate(kind, c.rows)) {
    const std::string message = UserErrorOf([&] { StreamedDump(kind, file); });
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(message, UserErrorOf([&] { DumpCsv(grid, kind); }));
    return;
  }
  EXPECT_EQ(StreamedDump(kind, file), DumpCsv(grid, kind));
}

// Whether a cell holds a control character other than tab and line feed.
bool HoldsOdsForbiddenCharacter(const Rows& rows) {
  for (const auto& row : rows)
    for (const auto& cell : row)
      for (const char c : cell)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') return true;
  return false;
}

// An export to each workbook format and an import back give the same table;
// a lone surrogate only .xls, which holds UTF-16 texts, carries: the others
// refuse it naming the cell.
TEST_P(RoundTrip, EveryWorkbookFormatCarriesEveryCellThroughExportAndImport) {
  const RoundTripCase& c = GetParam();
  const FileKind& kind = *FindFileKind(c.kindFile);
  const Bytes file = WriteRows(kind, c.rows);
  Grid grid;
  ReadIntoGrid(kind, file, grid);
  NoProgress progress;
  for (const WorkbookFormat& format : WorkbookFormats()) {
    TempFolder folder;
    const std::string path = folder.File(std::string("sheet") + format.extension);
    if (HoldsLoneSurrogate(kind, c.rows) && std::string(format.extension) != ".xls") {
      const std::string message = UserErrorOf([&] { ExportGrid(grid, kind, path, format, progress); });
      EXPECT_NE(message.find("строка 1, столбец"), std::string::npos) << format.extension << ": " << message;
      continue;
    }
    if (format.extension == std::string(".ods") && HoldsOdsForbiddenCharacter(RowsOf(grid))) {
      // .ods holds no control character but tab and line feed: the export
      // is refused, pointing to .xlsx.
      EXPECT_THROW(ExportGrid(grid, kind, path, format, progress), UserError);
      continue;
    }
    ExportGrid(grid, kind, path, format, progress);
    Grid imported;
    if (c.rows.empty()) {
      EXPECT_THROW(ImportSheet(path, kind, imported), UserError) << "a sheet with no row is refused";
      continue;
    }
    ImportSheet(path, kind, imported);
    EXPECT_EQ(RowsOf(imported), RowsOf(grid)) << format.extension;
    EXPECT_EQ(kind.WriteBytes(imported, progress), file) << format.extension;
  }
}

// dump --format json piped into import --format json gives the same file.
TEST_P(RoundTrip, JsonLinesThroughTheToolGiveTheSameBytes) {
  const RoundTripCase& c = GetParam();
  const FileKind& kind = *FindFileKind(c.kindFile);
  TempFolder folder;
  const Bytes file = WriteRows(kind, c.rows);
  const std::string table = folder.Write("table.bin", file);
  const ToolRun dump = RunInProcess({"dump", table, "--kind", c.kindFile, "--format", "json"});
  if (HoldsLoneSurrogate(kind, c.rows)) {
    EXPECT_EQ(dump.status, 1);
    EXPECT_NE(dump.err.find("Строка 1, столбец"), std::string::npos) << dump.err;
    return;
  }
  ASSERT_EQ(dump.status, 0) << dump.err;
  EXPECT_EQ(std::count(dump.out.begin(), dump.out.end(), '\n'), static_cast<long>(c.rows.size()));
  const ToolRun import =
      RunInProcess({"import", "-", folder.File("back.bin"), "--kind", c.kindFile, "--format=json"}, dump.out);
  if (c.rows.empty()) {
    // As a sheet with no row: nothing to import is refused.
    EXPECT_EQ(import.status, 1) << "an input with no row is refused";
    EXPECT_FALSE(folder.Exists("back.bin.dat"));
    return;
  }
  ASSERT_EQ(import.status, 0) << import.err;
  EXPECT_EQ(folder.Read("back.bin.dat"), file);
}

// The texts of every text column go out to a PO file as the translations
// of placeholder originals and come back whole; a lone surrogate, which a
// PO file's UTF-8 cannot carry, is refused naming the record.
TEST_P(RoundTrip, PoFilesCarryEveryTextAsATranslation) {
  const RoundTripCase& c = GetParam();
  const FileKind& kind = *FindFileKind(c.kindFile);
  const Bytes file = WriteRows(kind, c.rows);
  Grid translated, original;
  ReadIntoGrid(kind, file, translated);
  ReadIntoGrid(kind, file, original);
  bool lone = false;
  for (int row = 0; row + 1 < original.RowCount(); ++row)
    for (int column : kind.textColumns) {
      if (original.CellRef(column, row).empty()) continue;
      lone = lone || CellHoldsLoneSurrogate(original.Encoding(column), original.CellRef(column, row));
      original.SetCellText(column, row, "text " + std::to_string(row));
    }
  TempFolder folder;
  const std::string po = folder.File("texts.po");
  const auto write = [&] { WritePoFile(TranslationCatalog(kind, original, {}, &translated), po); };
  if (lone) {
    EXPECT_NE(UserErrorOf(write).find("UTF-16"), std::string::npos);
    return;
  }
  write();
  const PoImport import = PlanPoImport(kind, original, ReadPoFile(po));
  for (const CellChange& change : import.changes)
    original.SetCellText(change.column, change.row, change.after);
  EXPECT_EQ(RowsOf(original), RowsOf(translated));
}

INSTANTIATE_TEST_SUITE_P(Kinds, RoundTrip, ::testing::ValuesIn(RoundTripCaseRegistry::All()),
                         RoundTripCaseRegistry::Name);

TEST(RoundTripCases, EveryKindThatSavesHasOne) {
  RoundTripCaseRegistry::ExpectEveryKindThatSavesCovered("round-trip case");
}

}  // namespace
}  // namespace orvanel::test
