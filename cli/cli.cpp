#include "cli.h"

#include <memory>
#include <optional>
#include <ostream>
#include <sstream>

#include "exchange/grid_csv.h"
#include "exchange/grid_sheet.h"
#include "exchange/npc_titles.h"
#include "exchange/workbook.h"
#include "shell/table_io.h"
#include "terminal_progress.h"

namespace orvanel {
namespace {

const char kUsage[] =
    "usage: orvanel-dat dump FILE [--kind NAME]\n"
    "       orvanel-dat resave FILE OUT [--kind NAME]\n"
    "       orvanel-dat import SHEET OUT --kind NAME\n"
    "       orvanel-dat export FILE OUT [--kind NAME]\n"
    "       orvanel-dat sync-titles NPCFILE SHEET OUT\n";

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Arguments {
  std::string command;
  std::vector<std::string> files;
  std::string kindName;
  bool kindGiven = false;
};

Arguments Parse(const std::vector<std::string>& args) {
  Arguments parsed;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--kind") {
      if (i + 1 >= args.size()) throw UsageError("--kind needs a table name");
      parsed.kindName = args[++i];
      parsed.kindGiven = true;
    } else if (parsed.command.empty()) {
      parsed.command = args[i];
    } else {
      parsed.files.push_back(args[i]);
    }
  }
  return parsed;
}

void ExpectFiles(const Arguments& a, std::size_t count) {
  if (a.files.size() != count)
    throw UsageError(a.command + " takes " + std::to_string(count) + " file name(s)");
}

// A failure of one file: the file's name and what went wrong.
class FileFailure : public std::runtime_error {
 public:
  FileFailure(const std::string& file, const std::string& message)
      : std::runtime_error(file + ": " + message) {}
};

struct Session {
  std::ostream& out;
  Progress& progress;

  void Load(const std::string& file, const FileKind& kind, Grid& grid) {
    try {
      LoadTable(file, kind, grid, progress);
    } catch (const UserError& e) {
      throw FileFailure(file, e.what());
    }
  }

  void Save(const Grid& grid, const FileKind& kind, const std::string& outFile) {
    const std::string target = SaveTargetName(outFile);
    try {
      SaveTable(grid, kind, target, progress);
    } catch (const CellError& e) {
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
    out << DumpCsv(grid, kind);
  }

  void Resave(const Arguments& a) {
    ExpectFiles(a, 2);
    const FileKind& kind = Kind(a.files[0], a.kindName);
    Grid grid;
    Load(a.files[0], kind, grid);
    Save(grid, kind, a.files[1]);
  }

  void Import(const Arguments& a) {
    ExpectFiles(a, 2);
    if (a.kindName.empty()) throw UsageError("import needs --kind NAME");
    const std::string& sheet = a.files[0];
    const FileKind& kind = Kind(a.files[1], a.kindName);
    Grid grid;
    int firstSheetRow = 1;
    try {
      firstSheetRow = ImportSheet(sheet, kind, grid);
    } catch (const UserError& e) {
      throw FileFailure(sheet, e.what());
    }
    const std::string target = SaveTargetName(a.files[1]);
    try {
      SaveTable(grid, kind, target, progress);
    } catch (const CellError& e) {
      // A cell is the sheet's fault: name the sheet and its row.
      throw FileFailure(sheet, DescribeSheetCellError(kind, e, firstSheetRow));
    } catch (const UserError& e) {
      throw FileFailure(target, e.what());
    }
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
    if (a.kindGiven) throw UsageError("sync-titles takes no --kind: NPCFILE must be named npcname-e.dat");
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

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool showProgress) {
  NoProgress silent;
  TerminalProgress terminal(err);
  Session session{out, showProgress ? static_cast<Progress&>(terminal) : silent};
  try {
    const Arguments a = Parse(args);
    if (a.command == "dump")
      session.Dump(a);
    else if (a.command == "resave")
      session.Resave(a);
    else if (a.command == "import")
      session.Import(a);
    else if (a.command == "export")
      session.Export(a);
    else if (a.command == "sync-titles")
      session.SyncTitles(a);
    else if (a.command == "-h" || a.command == "--help")
      out << kUsage;
    else
      throw UsageError(a.command.empty() ? "no command given" : "unknown command: " + a.command);
    return kExitDone;
  } catch (const UsageError& e) {
    err << "orvanel-dat: " << e.what() << "\n" << kUsage;
    return kExitUsage;
  } catch (const std::exception& e) {
    err << e.what() << "\n";
    return kExitFailed;
  }
}

}  // namespace orvanel
