#include "cli.h"

#include <memory>
#include <optional>
#include <ostream>
#include <sstream>

#include "exchange/formats/csv.h"
#include "exchange/formats/workbook.h"
#include "exchange/grid_export.h"
#include "exchange/grid_import.h"
#include "exchange/npc_titles.h"
#include "exchange/sheet_messages.h"
#include "shell/table_diff.h"
#include "shell/table_io.h"
#include "tables/unicode.h"
#include "terminal_progress.h"

namespace orvanel {
namespace {

#ifndef ORVANEL_VERSION
#define ORVANEL_VERSION "unknown"
#endif

// The usage text, with the names of the table kinds that --kind takes.
std::string Usage() {
  std::string usage =
      "usage: orvanel-dat dump FILE [--kind NAME]\n"
      "       orvanel-dat resave FILE OUT [--kind NAME]\n"
      "       orvanel-dat import SHEET OUT --kind NAME\n"
      "       orvanel-dat export FILE OUT [--kind NAME]\n"
      "       orvanel-dat sync-titles NPCFILE SHEET OUT\n"
      "       orvanel-dat diff A B [--kind NAME]\n"
      "       orvanel-dat --version | --help\n"
      "NAME (--kind NAME или --kind=NAME) — одно из имён:\n";
  for (const FileKind* kind : AllFileKinds()) usage += "       " + kind->fileName + "\n";
  return usage;
}

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Arguments {
  std::string command;
  std::vector<std::string> files;
  std::string kindName;
  bool kindGiven = false;
  bool help = false;
  bool version = false;
};

Arguments Parse(const std::vector<std::string>& args) {
  Arguments parsed;
  bool optionsEnded = false;  // after "--" every word is a file name
  auto takeKind = [&parsed](const std::string& name) {
    if (name.empty()) throw UsageError("после --kind нужно имя таблицы");
    parsed.kindName = name;
    parsed.kindGiven = true;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool option = !optionsEnded && arg.size() > 1 && arg[0] == '-';
    if (!option) {
      (parsed.command.empty() ? parsed.command : parsed.files.emplace_back()) = arg;
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--kind") {
      if (i + 1 >= args.size()) throw UsageError("после --kind нужно имя таблицы");
      takeKind(args[++i]);
    } else if (arg.rfind("--kind=", 0) == 0) {
      takeKind(arg.substr(7));
    } else if (arg == "--help" || arg == "-h") {
      parsed.help = true;
    } else if (arg == "--version") {
      parsed.version = true;
    } else {
      throw UsageError("неизвестный ключ: " + arg);
    }
  }
  return parsed;
}

void ExpectFiles(const Arguments& a, std::size_t count) {
  if (a.files.size() != count) throw UsageError(a.command + ": нужно имён файлов: " + std::to_string(count));
}

// A failure of one file: the file's name and what went wrong.
class FileFailure : public std::runtime_error {
 public:
  FileFailure(const std::string& file, const std::string& message)
      : std::runtime_error(file + ": " + message) {}
};

// The name standard output goes by in messages.
const char kStandardOutput[] = "стандартный вывод";

// Flushes out and throws FileFailure naming the output when any write to it
// failed, so that a full disk or a closed pipe is never taken for success.
void FinishOutput(std::ostream& out, const std::string& name) {
  out.flush();
  if (out) return;
  throw FileFailure(name, "не удалось записать: " + DescribeFileError(LastError()) + ".");
}

// A kind that has no writer is refused before any work, under the name the
// user gave (not the one with ".dat" added that a save would use).
void ExpectWritable(const FileKind& kind, const std::string& outFile) {
  if (!kind.write) throw FileFailure(outFile, "Таблицу «" + kind.fileName + "» нельзя сохранить.");
}

// Where a cell that cannot be written came from: the grid's own row, or the
// row of the sheet that the grid was imported from.
struct CellSource {
  const std::string* sheet = nullptr;
  int firstSheetRow = 1;
};

struct Session {
  std::ostream& out;
  std::ostream& err;
  Progress& progress;

  // Loads file into grid; a file that holds fewer records than its header
  // promises is read all the same, and standard error says so.
  void Load(const std::string& file, const FileKind& kind, Grid& grid) {
    ReadStats stats;
    try {
      stats = LoadTable(file, kind, grid, progress);
    } catch (const UserError& e) {
      throw FileFailure(file, e.what());
    }
    if (stats.FewerThanPromised()) err << file << ": " << DescribeShortRead(stats) << "\n";
  }

  void Save(const Grid& grid, const FileKind& kind, const std::string& outFile, CellSource source = {}) {
    const std::string target = SaveTargetName(outFile);
    try {
      SaveTable(grid, kind, target, progress);
    } catch (const CellError& e) {
      // A cell of an imported sheet is the sheet's fault: name the sheet and its row.
      if (source.sheet)
        throw FileFailure(*source.sheet, DescribeSheetCellError(kind, e, source.firstSheetRow));
      throw FileFailure(target, DescribeCellError(kind, e));
    } catch (const UserError& e) {
      throw FileFailure(target, e.what());
    }
  }

  const FileKind& Kind(const std::string& file, const std::string& kindName) {
    try {
      return KindOfFile(file, kindName);
    } catch (const UserError& e) {
      throw FileFailure(file, e.what());
    }
  }

  void Dump(const Arguments& a) {
    ExpectFiles(a, 1);
    const FileKind& kind = Kind(a.files[0], a.kindName);
    Grid grid;
    Load(a.files[0], kind, grid);
    DumpCsv(grid, kind, out);
    FinishOutput(out, kStandardOutput);
  }

  void Resave(const Arguments& a) {
    ExpectFiles(a, 2);
    const FileKind& kind = Kind(a.files[0], a.kindName);
    ExpectWritable(kind, a.files[1]);
    Grid grid;
    Load(a.files[0], kind, grid);
    Save(grid, kind, a.files[1]);
  }

  // Prints the rows that differ between two tables of one kind; true when
  // there are any.
  bool Diff(const Arguments& a) {
    ExpectFiles(a, 2);
    const std::string& before = a.files[0];
    const std::string& after = a.files[1];
    const FileKind& kind = Kind(before, a.kindName);
    if (&Kind(after, a.kindName) != &kind)
      throw FileFailure(after, "таблица другого вида, чем «" + before + "»; вид обеих задаёт --kind NAME.");
    Grid beforeGrid, afterGrid;
    Load(before, kind, beforeGrid);
    Load(after, kind, afterGrid);
    const int columns = static_cast<int>(kind.columns.size());
    const std::vector<RowChange> changes = DiffTables(beforeGrid, afterGrid, columns);
    for (const RowChange& change : changes) {
      if (!out) break;  // FinishOutput reports the failed write
      const Grid& source = change.kind == RowChange::Kind::Removed ? beforeGrid : afterGrid;
      CsvRow fields{change.kind == RowChange::Kind::Added     ? "+"
                    : change.kind == RowChange::Kind::Changed ? "~"
                                                              : "-"};
      for (int column = 0; column < columns; ++column)
        fields.push_back(Cp1251ToUtf8(source.CellRef(column, change.row)));
      if (change.kind == RowChange::Kind::Changed) {
        std::string numbers;
        for (int column : change.changedColumns)
          numbers += (numbers.empty() ? "" : " ") + std::to_string(column);
        fields.push_back(numbers);
      }
      out << CsvLine(fields);
    }
    FinishOutput(out, kStandardOutput);
    return !changes.empty();
  }

  void Import(const Arguments& a) {
    ExpectFiles(a, 2);
    if (a.kindName.empty()) throw UsageError("import: нужен ключ --kind NAME");
    const std::string& sheet = a.files[0];
    const FileKind& kind = Kind(a.files[1], a.kindName);
    ExpectWritable(kind, a.files[1]);
    Grid grid;
    int firstSheetRow = 1;
    try {
      firstSheetRow = ImportSheet(sheet, kind, grid);
    } catch (const UserError& e) {
      throw FileFailure(sheet, e.what());
    }
    Save(grid, kind, a.files[1], {&sheet, firstSheetRow});
  }

  void Export(const Arguments& a) {
    ExpectFiles(a, 2);
    const FileKind& kind = Kind(a.files[0], a.kindName);
    const std::string& outFile = a.files[1];
    const auto format = FormatOfName(outFile);
    if (!format) throw FileFailure(outFile, "формат не ясен по расширению: нужно .xlsx, .xls или .csv.");
    Grid grid;
    Load(a.files[0], kind, grid);
    try {
      ExportGrid(grid, kind, outFile, *format, progress);
    } catch (const UserError& e) {
      throw FileFailure(outFile, e.what());
    }
  }

  void SyncTitles(const Arguments& a) {
    ExpectFiles(a, 3);
    if (a.kindGiven)
      throw UsageError("sync-titles: ключ --kind не нужен, NPCFILE должен называться npcname-e.dat");
    const std::string& npcFile = a.files[0];
    const std::string& sheet = a.files[1];
    const FileKind& kind = Kind(npcFile, {});
    if (!kind.canSyncTitles)
      throw FileFailure(npcFile, "заголовки из таблицы заполняются только в «npcname-e.dat».");
    Grid grid;
    Load(npcFile, kind, grid);
    std::vector<CellChange> titles;
    try {
      titles = SyncTitlesFromWorkbook(grid, sheet, progress);
    } catch (const UserError& e) {
      throw FileFailure(sheet, e.what());
    }
    for (const CellChange& title : titles) grid.SetCellText(title.column, title.row, title.after);
    Save(grid, kind, a.files[2]);
  }
};

// The start of a message about a failure that no one file caused: the files
// the command was given, so that the user knows which work failed.
std::string FilesOf(const Arguments& a) {
  std::string files;
  for (const std::string& file : a.files) files += (files.empty() ? "" : ", ") + file;
  return files.empty() ? "orvanel-dat" : files;
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool showProgress) {
  NoProgress silent;
  TerminalProgress terminal(err);
  Session session{out, err, showProgress ? static_cast<Progress&>(terminal) : silent};
  // diff exits as diff does: 0 equal, 1 different, 2 on any trouble.
  bool comparing = false;
  Arguments a;
  try {
    a = Parse(args);
    comparing = a.command == "diff";
    if (a.help || a.version) {
      if (!a.command.empty() || !a.files.empty() || a.kindGiven)
        throw UsageError("--help и --version не берут других слов");
      out << (a.help ? Usage() : std::string("orvanel-dat ") + ORVANEL_VERSION + "\n");
      FinishOutput(out, kStandardOutput);
    } else if (a.command == "dump") {
      session.Dump(a);
    } else if (a.command == "resave") {
      session.Resave(a);
    } else if (a.command == "import") {
      session.Import(a);
    } else if (a.command == "export") {
      session.Export(a);
    } else if (a.command == "sync-titles") {
      session.SyncTitles(a);
    } else if (comparing) {
      return session.Diff(a) ? kExitFailed : kExitDone;
    } else {
      throw UsageError(a.command.empty() ? "не указана команда" : "неизвестная команда: " + a.command);
    }
    return kExitDone;
  } catch (const UsageError& e) {
    err << "orvanel-dat: " << e.what() << "\n" << Usage();
    return kExitUsage;
  } catch (const FileFailure& e) {
    err << e.what() << "\n";
  } catch (const UserError& e) {
    err << "orvanel-dat: " << e.what() << "\n";
  } catch (const std::exception& e) {
    err << DescribeUnexpectedFailure(e, FilesOf(a)) << "\n";
  }
  return comparing ? kExitUsage : kExitFailed;
}

}  // namespace orvanel
