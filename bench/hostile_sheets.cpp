// Peak memory of reading hostile sheets and tables: small files made to
// take gigabytes (one long shared string in thousands of cells, elements
// nested millions deep, a long .xls shared string repeated, millions of
// blank lines), beside ordinary ones of about a megabyte. Each is read in a
// child process, whose peak resident memory is reported against the
// bound: 256 MB for an input of at most 1 MB, else 16 times its size plus
// what the Grid itself needs for the cells it yields. "Peak" is the whole
// child's, the program's own memory before the read included; "of it the
// read's" is what the read added.
//
//   hostile_sheets [FOLDER]   (the inputs are written there; default: a
//                              folder under the system's temporary folder)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "exchange/formats/biff8_reader.h"
#include "exchange/formats/biff8_records.h"
#include "exchange/formats/csv_sheet.h"
#include "exchange/formats/zip_writer.h"
#include "exchange/grid_export.h"
#include "exchange/grid_import.h"
#include "exchange/sheet_commands.h"
#include "shell/file_save.h"
#include "shell/table_io.h"
#include "shell/user_error.h"
#include "synthetic_tables.h"
#include "tables/item_names.h"
#include "tables/npc_names.h"

namespace orvanel {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMiB = std::size_t{1} << 20;

// ---- The inputs ----

const char kMain[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char kRels[] = "http://schemas.openxmlformats.org/package/2006/relationships";
// Ends in a slash, so that a relationship's type is this prefix and one more word: officeDocument,
// worksheet or sharedStrings.
const char kDocRel[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// An .xlsx package of one sheet whose shared strings and sheet data the
// callers write, piece by piece.
void WriteXlsx(const std::string& path, const std::function<void(ZipWriter&)>& strings,
               const std::function<void(ZipWriter&)>& sheetData) {
  // The parts are tied by relationships: the package's leads to the workbook, whose rId1 is the
  // sheet and rId2 the shared strings. The callbacks run between an opening and a closing tag, so
  // they may only write and must not begin a part of their own.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  ZipWriter zip(out, 9);
  zip.Begin("[Content_Types].xml");
  zip.Write("<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>");
  zip.Begin("_rels/.rels");
  zip.Write(std::string("<Relationships xmlns=\"") + kRels + "\"><Relationship Id=\"rId1\" Type=\"" +
            kDocRel + "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
  zip.Begin("xl/workbook.xml");
  zip.Write(std::string("<workbook xmlns=\"") + kMain + "\" xmlns:r=\"" + kDocRel +
            "\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
  zip.Begin("xl/_rels/workbook.xml.rels");
  zip.Write(std::string("<Relationships xmlns=\"") + kRels + "\"><Relationship Id=\"rId1\" Type=\"" +
            kDocRel + "worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" +
            kDocRel + "sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>");
  zip.Begin("xl/sharedStrings.xml");
  zip.Write(std::string("<sst xmlns=\"") + kMain + "\">");
  strings(zip);
  zip.Write("</sst>");
  zip.Begin("xl/worksheets/sheet1.xml");
  zip.Write(std::string("<worksheet xmlns=\"") + kMain + "\"><sheetData>");
  sheetData(zip);
  zip.Write("</sheetData></worksheet>");
  zip.Finish();
}

// One 1 MB shared string referenced by 4 000 cells.
void SharedStringBomb(const std::string& path) {
  // Each cell holds only the index 0, so the file stays small, while a reader that copied the
  // string into every cell would need 4 000 times 1 MiB, nearly 4 GiB.
  WriteXlsx(
      path, [](ZipWriter& zip) { zip.Write("<si><t>" + std::string(kMiB, 'x') + "</t></si>"); },
      [](ZipWriter& zip) {
        for (int r = 1; r <= 4000; ++r)
          zip.Write("<row r=\"" + std::to_string(r) + "\"><c t=\"s\"><v>0</v></c></row>");
      });
}

// Elements nested 40 million deep inside the first row.
void DeepNesting(const std::string& path) {
  WriteXlsx(
      path, [](ZipWriter&) {},
      [](ZipWriter& zip) {
        // One piece of 100 000 tags is written 400 times: 120 MB of XML, without holding it all in
        // memory here. No tag is closed, not even the row's.
        std::string piece;
        for (int i = 0; i < 100000; ++i) piece += "<a>";
        zip.Write("<row r=\"1\">");
        for (int i = 0; i < 400; ++i) zip.Write(piece);
      });
}

// A BIFF record: type and size, two bytes each, low byte first, then the data. BIFF8 allows 8 224
// bytes of data before a CONTINUE record is needed; the largest here, the shared strings, has 8
// 011.
void PutRecord(Bytes& out, unsigned type, const Bytes& data) {
  const unsigned size = static_cast<unsigned>(data.size());
  out.insert(out.end(), {static_cast<std::uint8_t>(type), static_cast<std::uint8_t>(type >> 8),
                         static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8)});
  out.insert(out.end(), data.begin(), data.end());
}

// Packs pairs of value and width end to end, low byte first, without padding: {8000, 2} gives 40
// 1F. A width is at most 4, as the value has 32 bits.
Bytes Le(std::initializer_list<std::pair<std::uint32_t, int>> fields) {
  Bytes bytes;
  for (const auto& [value, width] : fields)
    for (int i = 0; i < width; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  return bytes;
}

// The workbook stream of an .xls whose one shared string of 8 000
// characters fills 20 000 cells.
Bytes RepeatedXlsString() {
  using namespace biff8;
  const Bytes bof = Le({{kBiff8Version, 2}, {kGlobalsKind, 2}, {0, 2}, {0, 2}, {0, 4}, {6, 4}});
  // The counts of uses and of distinct strings, then the string's length and a flag byte of 0,
  // which means one byte per character. Copied into each cell, the string would take 160 MB, from
  // a stream of about 288 KB.
  Bytes sst = Le({{20000, 4}, {1, 4}, {8000, 2}, {0, 1}});
  sst.insert(sst.end(), 8000, 'x');
  Bytes globals;
  PutRecord(globals, kBof, bof);
  Bytes boundSheet = Le({{0, 4}, {0, 2}, {1, 1}, {0, 1}});
  boundSheet.push_back('S');
  // The entry holds the sheet's offset, which depends on the entry's own length, so it is built
  // once with offset 0 and again with the real one: 20 + 4 + 9 + 4 + 8011 + 4 = 8052, the last 4
  // being the empty EOF record. Both builds must have the same length.
  const std::size_t sheetAt = globals.size() + 4 + boundSheet.size() + 4 + sst.size() + 4;
  boundSheet = Le({{static_cast<std::uint32_t>(sheetAt), 4}, {0, 2}, {1, 1}, {0, 1}});
  boundSheet.push_back('S');
  PutRecord(globals, kBoundSheet, boundSheet);
  PutRecord(globals, kSst, sst);
  PutRecord(globals, kEof, {});
  PutRecord(globals, kBof, Le({{kBiff8Version, 2}, {kWorksheetKind, 2}, {0, 2}, {0, 2}, {0, 4}, {6, 4}}));
  for (std::uint32_t row = 0; row < 20000; ++row)
    PutRecord(globals, kLabelSst, Le({{row, 2}, {0, 2}, {15, 2}, {0, 4}}));
  PutRecord(globals, kEof, {});
  return globals;
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// ---- Measuring ----

struct Input {
  std::string name;
  std::uintmax_t bytes = 0;
  std::function<std::string()> read;  // what it gave: "read, N cells" or the refusal
};

struct Outcome {
  std::string said;
  long startKiB = 0;  // the child's resident memory before it reads
  long peakKiB = 0;
};

// A fork gives each read the inputs already in memory and a peak of its own, and a child that is
// killed costs only its own row. The child answers through the pipe with one text: its starting
// KiB, a space, the outcome.
Outcome InChild(const std::function<std::string()>& read) {
  int ends[2];
  if (::pipe(ends) != 0) return {"no pipe", 0};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ends[0]);
    rusage start{};
    ::getrusage(RUSAGE_SELF, &start);
    std::string said = std::to_string(start.ru_maxrss) + " ";
    try {
      said += read();
    } catch (const UserError& e) {
      said += std::string("refused: ") + e.what();
    } catch (const std::exception& e) {
      said += std::string("failed: ") + e.what();
    }
    // The child leaves by _exit, which does not flush stdio; table lines still buffered from the
    // parent would otherwise be printed twice.
    const ssize_t written = ::write(ends[1], said.data(), said.size());
    ::_exit(written < 0 ? 1 : 0);
  }
  ::close(ends[1]);
  // The parent has closed its writing end, so the loop ends once the child's closes too, by exit
  // or by signal. Reading comes before waiting, since a child blocked on a full pipe would never
  // exit.
  std::string said;
  char buffer[4096];
  for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;)
    said.append(buffer, static_cast<std::size_t>(got));
  ::close(ends[0]);
  int status = 0;
  // wait4 gives the usage of this child alone; RUSAGE_CHILDREN would give the largest peak of all
  // children so far.
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  // "5120 refused: no sheet" splits at the first space into 5120 and the rest. A child killed
  // before it wrote leaves no text: its start counts as 0, and the signal becomes the outcome.
  const std::size_t space = said.find(' ');
  const long startKiB = space == std::string::npos ? 0 : std::atol(said.substr(0, space).c_str());
  said = space == std::string::npos ? said : said.substr(space + 1);
  if (WIFSIGNALED(status)) said = "killed by signal " + std::to_string(WTERMSIG(status));
  return {said, startKiB, usage.ru_maxrss};
}

std::string Cells(const Grid& grid) {
  return "read, " + std::to_string(grid.RowCount() - 1) + " rows, " + std::to_string(grid.TextBytes() >> 10) +
         " KiB of cells";
}

// The cut steps back over UTF-8 continuation bytes, so that no character is split: if a two-byte
// letter fills bytes 59 and 60, the cut moves from 60 to 59 and the letter is left out whole.
std::string Shortened(std::string text) {
  constexpr std::size_t kShown = 60;
  if (text.size() <= kShown) return text;
  std::size_t cut = kShown;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut) + "…";
}

}  // namespace
}  // namespace orvanel

int main(int argc, char** argv) {
  using namespace orvanel;
  const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "orvanel-hostile-sheets";
  fs::create_directories(folder);
  const auto file = [&](const std::string& name) { return (folder / name).string(); };

  SharedStringBomb(file("shared-string.xlsx"));
  DeepNesting(file("nested.xlsx"));
  const Bytes xlsStream = RepeatedXlsString();
  std::string blank;
  for (int i = 0; i < 10000000; ++i) blank += ",\n";
  WriteText(file("blank-lines.csv"), blank);
  blank = {};
  // Ordinary inputs of about a megabyte: an item table, and its sheets.
  WriteFileAtomically(file("itemname-e.dat"), SyntheticTable(ItemNamesKind(), 8000));
  {
    // The block ends this grid's life before any child is forked, so that no child inherits it.
    Grid grid;
    NoProgress quiet;
    LoadTable(file("itemname-e.dat"), ItemNamesKind(), grid, quiet);
    for (const char* extension : {".csv", ".xlsx", ".xls"})
      ExportGrid(grid, ItemNamesKind(), file(std::string("items") + extension),
                 *FormatOfName(std::string("x") + extension), quiet);
  }
  WriteFileAtomically(file("npcname-e.dat"), SyntheticTable(NpcNamesKind(), 2000));

  // The closure runs long after this call, so it copies the name, whose argument is a temporary.
  const auto importing = [&](const std::string& name, const FileKind& kind) {
    return [&, name] {
      Grid grid;
      // The import fills the grid first, as an argument of the check, so the peak covers both
      // steps.
      CheckImportedCells(grid, kind, ImportSheet(file(name), kind, grid));
      return Cells(grid);
    };
  };
  const auto size = [&](const std::string& name) { return fs::file_size(file(name)); };
  // The sizes are taken while this list is built, so every file must be written by now. The reads
  // themselves only run later, in the children.
  const std::vector<Input> inputs = {
      {"shared-string.xlsx (import)", size("shared-string.xlsx"),
       importing("shared-string.xlsx", NpcNamesKind())},
      {"nested.xlsx (import)", size("nested.xlsx"), importing("nested.xlsx", NpcNamesKind())},
      {"repeated string .xls stream", xlsStream.size(),
       [&] {
         // The stream goes straight to the BIFF8 reader, without the compound file that wraps it
         // in a real .xls.
         const SheetRows rows = ReadBiff8Stream(xlsStream, SheetShape{4, false});
         return "read, " + std::to_string(rows.size()) + " rows";
       }},
      {"blank-lines.csv (sync-titles)", size("blank-lines.csv"),
       [&] {
         // The table is loaded inside the child, so its memory counts as part of the read's.
         Grid grid;
         NoProgress quiet;
         LoadTable(file("npcname-e.dat"), NpcNamesKind(), grid, quiet);
         WorkbookSheetCommands sheets;
         return "read, " + std::to_string(sheets.SyncNpcTitles(grid, file("blank-lines.csv"), quiet).size()) +
                " titles";
       }},
      {"blank-lines.csv (import)", size("blank-lines.csv"), importing("blank-lines.csv", NpcNamesKind())},
      {"itemname-e.dat (open)", size("itemname-e.dat"),
       [&] {
         Grid grid;
         NoProgress quiet;
         LoadTable(file("itemname-e.dat"), ItemNamesKind(), grid, quiet);
         return Cells(grid);
       }},
      {"items.csv (import)", size("items.csv"), importing("items.csv", ItemNamesKind())},
      {"items.xlsx (import)", size("items.xlsx"), importing("items.xlsx", ItemNamesKind())},
      {"items.xls (import)", size("items.xls"), importing("items.xls", ItemNamesKind())},
  };

  std::printf(
      "| input | bytes | peak MB | of it the read's MB | bound MB | outcome |\n"
      "|---|---:|---:|---:|---:|---|\n");
  for (const Input& input : inputs) {
    const Outcome outcome = InChild(input.read);
    const double peak = static_cast<double>(outcome.peakKiB) / 1024.0;
    const double read = static_cast<double>(outcome.peakKiB - outcome.startKiB) / 1024.0;
    // The 20 000 000 bytes of blank-lines.csv give 16 times 19.07, printed as "305 + cells": the
    // reader of the table adds the cells' size, which a successful import names in its outcome.
    const double bound = input.bytes <= kMiB ? 256.0 : 16.0 * static_cast<double>(input.bytes) / kMiB;
    std::printf("| %s | %ju | %.1f | %.1f | %.0f%s | %s |\n", input.name.c_str(), input.bytes, peak, read,
                bound, input.bytes <= kMiB ? "" : " + cells", Shortened(outcome.said).c_str());
  }
  // The bound is printed beside the peak and not compared with it, so the status is 0 whatever the
  // outcomes were.
  return 0;
}
