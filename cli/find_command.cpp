#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>

#include "cli.h"
#include "command.h"
#include "exchange/formats/csv.h"
#include "failures.h"
#include "kind_names.h"
#include "shell/file_errors.h"
#include "shell/text_match.h"
#include "tables/cell_encoding.h"
#include "tables/table_records.h"
#include "tables/ui_text.h"
#include "tables/unicode.h"

namespace orvanel {
namespace {

const std::string& ColumnId(const FileKind& kind, int column) {
  return kind.columns[static_cast<std::size_t>(column)].id;
}

// The key of the record each row belongs to, row by row (cp1251).
std::vector<std::string> RowKeys(const FileKind& kind, const Grid& grid) {
  std::vector<std::string> keys(static_cast<std::size_t>(std::max(grid.RowCount(), 0)));
  for (const TableRecord& record : TableRecords(kind, grid))
    for (int row = record.firstRow; row <= record.lastRow; ++row)
      keys[static_cast<std::size_t>(row)] = record.key;
  return keys;
}

// Throws FileFailure when file cannot be read: missing, a folder, or one the
// system will not open.
void ExpectReadable(const Session& session, const std::string& file) {
  session.ExpectInputFile(file);
  errno = 0;
  if (!std::ifstream(std::filesystem::u8path(file), std::ios::binary))
    throw FileFailure(file, Tr("не удалось открыть: {0}.", DescribeFileError(LastError())));
}

// Prints the cells of file ("-" for standard input) that hold the text;
// returns how many. A file that cannot be read is told on one line and
// left, with --kind or without, and trouble is set; a readable file whose
// kind its name does not give, without --kind, is told and left too.
int FindInFile(Session& session, const Arguments& arguments, const std::string& file,
               const TextMatcher& matcher, bool& trouble) {
  const bool standard = file == "-";
  try {
    if (!standard) ExpectReadable(session, file);
  } catch (const FileFailure& e) {
    session.err << e.what() << "\n";
    trouble = true;
    return 0;
  }
  if (!standard && !arguments.Has("--kind") && !KindNamedBy(file)) {
    session.err << file << Tr(": пропущен — вид таблицы по имени не ясен; задайте --kind NAME.\n");
    return 0;
  }
  const FileKind& kind = session.KindOf(arguments, file);  // "-" needs --kind
  Grid grid;
  try {
    session.Load(session.OpenInput(file), kind, grid);
  } catch (const FileFailure& e) {
    session.err << e.what() << "\n";
    trouble = true;
    return 0;
  }
  const std::vector<std::string> keys = RowKeys(kind, grid);
  int found = 0;
  for (int row = 0; row + 1 < grid.RowCount() && session.out; ++row)
    for (int column = 0; column <= kind.LastColumn(); ++column) {
      const std::string_view cell = grid.CellRef(column, row);
      const TextEncoding encoding = grid.Encoding(column);
      if (!matcher.Contains(cell, encoding)) continue;
      // The key cells are numbers, which every encoding holds alike.
      session.out << CsvLine({file, std::to_string(row + 1),
                              Cp1251ToUtf8(keys[static_cast<std::size_t>(row)]), ColumnId(kind, column),
                              CellToUtf8(encoding, cell)});
      ++found;
    }
  return found;
}

int RunFind(Session& session, const Arguments& arguments) {
  const std::string& text = arguments.files[0];
  if (text.empty()) throw UsageError(Tr("find: TEXT не может быть пустым"));
  // A text that a column's encoding cannot hold stands in none of its cells.
  const TextMatcher matcher(text, arguments.Has("--exact"));
  int found = 0;
  bool trouble = false;
  for (std::size_t i = 1; i < arguments.files.size(); ++i)
    found += FindInFile(session, arguments, arguments.files[i], matcher, trouble);
  session.FinishOutput();
  if (trouble) return kExitUsage;  // what was found is printed, but not every file was searched
  return found > 0 ? kExitDone : kExitFailed;
}

}  // namespace

Command FindTextCommand() {
  Command command;
  command.name = "find";
  command.synopsis = "TEXT FILE... [--kind NAME] [--exact]";
  command.summary = TrNoop("печатает «файл,строка,ключ,столбец,текст» для каждой ячейки с TEXT во всех FILE");
  command.details = TrNoop(
      "Ключ — ключ записи (как в PO-файлах), столбец — его имя (как в help KIND).\n"
      "Регистр букв не важен, как в поиске редактора; с --exact — важен. Файл, вид которого\n"
      "не ясен по имени (и не задан --kind), пропускается со строкой на стандартный вывод ошибок;\n"
      "файл, который не читается, — тоже, и тогда код выхода 2. «-» — стандартный ввод (нужен --kind).\n"
      "Код выхода: 0 — найдено, 1 — не найдено, 2 — ошибка.\n");
  command.options = {"--kind", "--exact"};
  command.minFiles = 2;
  command.maxFiles = static_cast<std::size_t>(-1);
  command.run = RunFind;
  command.failureStatus = kExitUsage;
  return command;
}

}  // namespace orvanel
