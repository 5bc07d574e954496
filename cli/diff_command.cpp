#include "cli.h"
#include "command.h"
#include "exchange/formats/csv.h"
#include "failures.h"
#include "shell/table_diff.h"
#include "tables/cell_encoding.h"
#include "tables/ui_text.h"

namespace orvanel {
namespace {

const char* Mark(RowDifference kind) {
  switch (kind) {
    case RowDifference::Added:
      return "+";
    case RowDifference::Changed:
      return "~";
    case RowDifference::Removed:
    case RowDifference::Same:  // never among the changes
      break;
  }
  return "-";
}

// One CSV line: the mark, the row's cells and, for a changed row, the
// numbers of the changed columns.
std::string ChangeLine(const RowChange& change, const Grid& before, const Grid& after, int columns) {
  const Grid& source = change.kind == RowDifference::Removed ? before : after;
  CsvRow fields{Mark(change.kind)};
  for (int column = 0; column < columns; ++column)
    fields.push_back(CellToUtf8(source.Encoding(column), source.CellRef(column, change.row)));
  if (change.kind == RowDifference::Changed) {
    std::string numbers;
    for (int column : change.changedColumns) numbers += (numbers.empty() ? "" : " ") + std::to_string(column);
    fields.push_back(numbers);
  }
  return CsvLine(fields);
}

// "number, group": the ids of the columns that make a record's key.
std::string KeyColumnNames(const FileKind& kind) {
  std::string names;
  for (int column : kind.keyColumns)
    names += (names.empty() ? "" : ", ") + kind.columns[static_cast<std::size_t>(column)].id;
  return names;
}

// Without --kind each name gives its table's kind, and the two must agree.
void ExpectSameKind(const Session& session, const Arguments& arguments, const FileKind& kind,
                    const std::string& before, const std::string& after) {
  // Kinds are compared by address, so this relies on KindOf giving the same object for the same
  // kind.
  if (&session.KindOf(arguments, after) != &kind)
    throw FileFailure(after, Tr("таблица другого вида, чем «{0}»; вид обеих задаёт --kind NAME.", before));
}

// Prints the rows that differ; exit 1 when there are any.
int RunDiff(Session& session, const Arguments& arguments) {
  const std::string& before = arguments.files[0];
  const std::string& after = arguments.files[1];
  const FileKind& kind = session.KindOf(arguments, before);
  const InputFile beforeFile = session.OpenInput(before);
  ExpectSameKind(session, arguments, kind, before, after);
  const InputFile afterFile = session.OpenInput(after);
  Grid beforeGrid, afterGrid;
  session.Load(beforeFile, kind, beforeGrid);
  session.Load(afterFile, kind, afterGrid);
  const int columns = static_cast<int>(kind.columns.size());
  std::vector<RowChange> changes;
  if (arguments.Has("--key")) {
    changes = DiffTablesByKey(kind, beforeGrid, afterGrid, columns);
  } else {
    DiffByBestKey diff = DiffTablesByBestKey(kind, beforeGrid, afterGrid, columns);
    if (diff.byRecordKey)
      session.err << Tr("diff: столбец 0 повторяется; строки сопоставлены по ключу записи ({0}).\n",
                        KeyColumnNames(kind));
    changes = std::move(diff.changes);
  }
  for (const RowChange& change : changes) {
    if (!session.out) break;  // FinishOutput reports the failed write
    session.out << ChangeLine(change, beforeGrid, afterGrid, columns);
  }
  session.FinishOutput();
  return changes.empty() ? kExitDone : kExitFailed;
}

}  // namespace

Command DiffCommand() {
  Command command;
  command.name = "diff";
  command.synopsis = "A B [--kind NAME] [--key]";
  command.summary = TrNoop("печатает строки, которыми различаются две таблицы одного вида, как CSV");
  command.details = TrNoop(
      "«+» — строка только в B, «-» — только в A, «~» — изменена (в конце — номера изменённых\n"
      "столбцов). Строки сопоставляются по столбцу 0, когда он уникален, иначе — по ключу записи\n"
      "вида таблицы (о чём строка на стандартный вывод ошибок); с --key — всегда по ключу записи\n"
      "(id или id и уровень; повтор ключа — по его номеру). Ключи — в help KIND.\n"
      "«-» вместо A или B — стандартный ввод (нужен --kind).\n"
      "Код выхода: 0 — таблицы равны, 1 — различаются, 2 — ошибка.\n");
  command.options = {"--kind", "--key"};
  command.minFiles = command.maxFiles = 2;
  command.run = RunDiff;
  command.failureStatus = kExitUsage;
  return command;
}

}  // namespace orvanel
