#include "npc_titles.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <map>
#include <optional>
#include <unordered_map>

#include "progress_texts.h"
#include "sheet_messages.h"
#include "shell/user_error.h"
#include "tables/ui_text.h"
#include "tables/unicode.h"

namespace orvanel {
namespace {

const char kLevelMark[] = "Lvl:";
constexpr std::size_t kNpcSheetColumns = 6;
constexpr const char* kReading = TrNoop("Работаю.... Произвожу анализ файла Excel ");
constexpr const char* kSheetRowsDone = TrNoop("Работаю....  Обработано записей в Excel файле: ");

bool IsQuestMonsterPrefix(const std::string& prefix) {
  return prefix == "Quest Monster" || prefix == "Quest Monster " || prefix == " Quest Monster ";
}

}  // namespace

std::string RebuildNpcTitle(const std::string& title, const NpcSheetEntry& entry) {
  const std::size_t stars = entry.aggressiveness == "Aggressive"
                                ? 1
                                : static_cast<std::size_t>(std::count(title.begin(), title.end(), '*'));
  std::string prefix = title.substr(0, title.find(kLevelMark));
  if (IsQuestMonsterPrefix(prefix)) prefix.clear();
  if (!entry.beforeLevel.empty()) prefix += " " + entry.beforeLevel + " ";
  return prefix + kLevelMark + entry.level + std::string(stars, '*') + "  " + entry.afterLevel;
}

namespace {

// The entry of one sheet row (sheetRow from 1): its columns 1, 3, 4, 5 and
// 6 as the title cells hold text; column 2, the name, is never used.
NpcSheetEntry EntryOfSheetRow(const std::vector<std::string>& cells, std::size_t sheetRow) {
  const TextEncoding encoding = ColumnEncoding(NpcNamesKind().columns, kNpcTitleColumn);
  auto text = [&](std::size_t column) {
    if (column > cells.size()) return std::string();
    auto converted = TextToCell(encoding, cells[column - 1]);
    if (!converted)
      throw UserError(CellCannotHoldMessage(encoding, Tr("Строка {0}", sheetRow), std::to_string(column),
                                            cells[column - 1]));
    return *converted;
  };
  return {text(1), text(3), text(4), text(5), text(6)};
}

// The titles of a grid's NPC rows rebuilt entry by entry as sheet rows
// come, so that a sheet of any length costs no more than the grid's titles.
class TitleRebuild {
 public:
  explicit TitleRebuild(const CellTable& grid) : grid_(grid), records_(grid.RowCount() - 1) {
    // The rows of each id, so that an entry finds its rows at once.
    for (int row = 0; row < records_; ++row) rowsById_[grid.GetCellText(kNpcIdColumn, row)].push_back(row);
  }

  // Every row of entry's id gets its title rebuilt by entry, after the
  // entries before it.
  void Apply(const NpcSheetEntry& entry) {
    const auto found = rowsById_.find(entry.id);
    if (found == rowsById_.end()) return;
    for (const int row : found->second) {
      auto title = titles_.find(row);
      if (title == titles_.end()) title = titles_.emplace(row, grid_.GetCellText(kNpcTitleColumn, row)).first;
      title->second = RebuildNpcTitle(title->second, entry);
    }
  }

  // The new titles in row order, with the progress of every row.
  std::vector<CellChange> Changes(Progress& progress) {
    std::vector<CellChange> changes;
    for (int row = 0; row < records_; ++row) {
      const auto title = titles_.find(row);
      if (title != titles_.end()) changes.push_back({kNpcTitleColumn, row, {}, std::move(title->second)});
      progress.StepProgress(row);
      progress.SetProgressText(RowsDoneText(row, records_));
    }
    return changes;
  }

 private:
  const CellTable& grid_;
  const int records_;
  std::unordered_map<std::string, std::vector<int>> rowsById_;
  std::map<int, std::string> titles_;
};

// The progress of the sheet's rows, each told once it is read.
void ShowSheetRowsRead(std::size_t rows, Progress& progress) {
  for (std::size_t k = 1; k <= rows; ++k) {
    const int sheetRow = static_cast<int>(k);
    progress.SetProgressText(Tr(kSheetRowsDone) + std::to_string(sheetRow));
    progress.StepProgress(sheetRow);
  }
}

}  // namespace

std::vector<NpcSheetEntry> NpcEntriesOfSheet(const SheetRows& rows, Progress& progress) {
  std::vector<NpcSheetEntry> entries;
  entries.reserve(rows.size());
  for (std::size_t k = 0; k < rows.size(); ++k) entries.push_back(EntryOfSheetRow(rows[k], k + 1));
  ShowSheetRowsRead(rows.size(), progress);
  return entries;
}

std::vector<CellChange> TitlesFromSheet(const CellTable& grid, const std::vector<NpcSheetEntry>& entries,
                                        Progress& progress) {
  TitleRebuild rebuild(grid);
  for (const NpcSheetEntry& entry : entries) rebuild.Apply(entry);
  return rebuild.Changes(progress);
}

namespace {

SheetShape NpcSheetShape() {
  SheetShape shape;  // only the first six columns count
  shape.columns = kNpcSheetColumns;
  shape.dropWider = true;
  return shape;
}

}  // namespace

std::vector<CellChange> SyncTitlesFromWorkbook(const CellTable& grid, const std::string& path,
                                               Progress& progress) {
  ProgressScope shown(progress);
  progress.SetProgressText(Tr(kReading));
  // The sheet's rows are taken as they are read and not kept: a sheet of
  // millions of lines costs no more than the table's titles.
  std::optional<TitleRebuild> rebuild;
  rebuild.emplace(grid);
  std::size_t sheetRows = 0;
  try {
    ReadWorkbookRows(
        path, FormatOfNameOrFirst(path), NpcSheetShape(),
        [&](const std::vector<std::string>& cells, std::size_t) {
          rebuild->Apply(EntryOfSheetRow(cells, ++sheetRows));
        },
        [&] {
          rebuild.emplace(grid);
          sheetRows = 0;
        });
  } catch (const UserError&) {
    throw;
  } catch (const std::exception& failure) {
    // Whatever stops the reading is a sheet that cannot be read.
    throw UserError(failure.what());
  }
  shown.SetRange(0, static_cast<int>(std::min<std::size_t>(sheetRows, INT_MAX)));
  ShowSheetRowsRead(sheetRows, progress);
  progress.SetProgressText(Tr(kWorking));
  progress.StepProgress(0);
  shown.SetRange(0, grid.RowCount() - 2);
  std::vector<CellChange> changes = rebuild->Changes(progress);
  progress.SetProgressText(Tr(kWorking));
  return changes;
}

}  // namespace orvanel
