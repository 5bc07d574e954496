#include "npc_titles.h"

#include <algorithm>
#include <exception>
#include <unordered_map>

#include "progress_texts.h"
#include "sheet_messages.h"
#include "shell/user_error.h"
#include "tables/unicode.h"

namespace orvanel {
namespace {

const char kLevelMark[] = "Lvl:";
constexpr std::size_t kNpcSheetColumns = 6;
const char kReading[] = "Работаю.... Произвожу анализ файла Excel ";
const char kSheetRowsDone[] = "Работаю....  Обработано записей в Excel файле: ";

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

std::vector<NpcSheetEntry> NpcEntriesOfSheet(const SheetRows& rows, Progress& progress) {
  std::vector<NpcSheetEntry> entries;
  entries.reserve(rows.size());
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const std::vector<std::string>& cells = rows[k];
    // Sheet column c (from 1) as cp1251; column 2, the name, is never used.
    auto text = [&](std::size_t column) {
      if (column > cells.size()) return std::string();
      auto converted = Utf8ToCp1251(cells[column - 1]);
      if (!converted)
        throw UserError(
            Cp1251LacksMessage(static_cast<int>(k + 1), std::to_string(column), cells[column - 1]));
      return *converted;
    };
    entries.push_back({text(1), text(3), text(4), text(5), text(6)});
    const int sheetRow = static_cast<int>(k + 1);
    progress.SetProgressText(kSheetRowsDone + std::to_string(sheetRow));
    progress.StepProgress(sheetRow);
  }
  return entries;
}

std::vector<CellChange> TitlesFromSheet(const CellTable& grid, const std::vector<NpcSheetEntry>& entries,
                                        Progress& progress) {
  // The entries of each id in sheet order, so that a large table is not
  // compared with every sheet row.
  std::unordered_map<std::string, std::vector<const NpcSheetEntry*>> byId;
  for (const NpcSheetEntry& entry : entries) byId[entry.id].push_back(&entry);

  std::vector<CellChange> changes;
  const int records = grid.RowCount() - 1;
  for (int row = 0; row < records; ++row) {
    const auto found = byId.find(grid.GetCellText(kNpcIdColumn, row));
    if (found != byId.end()) {
      std::string title = grid.GetCellText(kNpcTitleColumn, row);
      for (const NpcSheetEntry* entry : found->second) title = RebuildNpcTitle(title, *entry);
      changes.push_back({kNpcTitleColumn, row, {}, std::move(title)});
    }
    progress.StepProgress(row);
    progress.SetProgressText(RowsDoneText(row, records));
  }
  return changes;
}

SheetRows ReadNpcSheet(const std::string& path) {
  SheetShape shape;  // only the first six columns count
  shape.columns = kNpcSheetColumns;
  shape.dropWider = true;
  return ReadWorkbook(path, FormatOfNameOrFirst(path), shape);
}

std::vector<CellChange> SyncTitlesFromWorkbook(const CellTable& grid, const std::string& path,
                                               Progress& progress) {
  ProgressScope shown(progress);
  progress.SetProgressText(kReading);
  std::vector<NpcSheetEntry> entries;
  try {
    const SheetRows rows = ReadNpcSheet(path);
    shown.SetRange(0, static_cast<int>(rows.size()));
    entries = NpcEntriesOfSheet(rows, progress);
  } catch (const UserError&) {
    throw;
  } catch (const std::exception& failure) {
    // Whatever stops the reading is a sheet that cannot be read.
    throw UserError(failure.what());
  }
  progress.SetProgressText(kWorking);
  progress.StepProgress(0);
  shown.SetRange(0, grid.RowCount() - 2);
  std::vector<CellChange> changes = TitlesFromSheet(grid, entries, progress);
  progress.SetProgressText(kWorking);
  return changes;
}

}  // namespace orvanel
