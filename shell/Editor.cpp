#include "Editor.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "file_names.h"
#include "grid_commands.h"
#include "kind_ranking.h"
#include "search.h"
#include "table_io.h"
#include "table_messages.h"
#include "tables/cell_check.h"
#include "tables/colour_cell.h"
#include "tables/memory_hint.h"
#include "tables/ui_text.h"
#include "tables/unicode.h"

namespace orvanel {

// Every kind's file name. The names without the game's "-e" language suffix
// come first, the last registered first (mlist.htm;skillgrp.dat), then the
// language tables in the registry's order, the first of them followed by a
// blank, as the dialog has always listed them.
FileFilter OpenFilter() {
  constexpr std::string_view kLanguageSuffix = "-e.dat";
  std::vector<std::string> plain, language;
  for (const FileKind* kind : AllFileKinds()) {
    const std::string& name = kind->fileName;
    const bool hasSuffix =
        name.size() >= kLanguageSuffix.size() &&
        std::string_view(name).substr(name.size() - kLanguageSuffix.size()) == kLanguageSuffix;
    (hasSuffix ? language : plain).push_back(name);
  }
  std::string patterns;
  for (auto name = plain.rbegin(); name != plain.rend(); ++name) patterns += *name + ";";
  for (std::size_t i = 0; i < language.size(); ++i)
    patterns += (i == 0 ? "" : i == 1 ? "; " : ";") + language[i];
  return {"*.dat", patterns};
}

FileFilter SaveFilter() { return {"*.dat", "*.dat"}; }

Editor::Editor(Grid& grid, MainWindowPort& window, Dialogs& dialogs)
    : grid_(grid), window_(window), dialogs_(dialogs) {}

void Editor::Start() {
  UpdateTitle();
  EndComparison();
  RefreshAllCommands();
}

void Editor::Guarded(const std::function<void()>& work, const std::string& subject) {
  ++running_;
  try {
    work();
  } catch (const UserError& failure) {
    window_.ShowMessage(failure.what(), MessageKind::Error);
  } catch (const std::exception& failure) {
    window_.ShowMessage(DescribeUnexpectedFailure(failure, subject), MessageKind::Error);
  }
  --running_;
  if (running_ == 0 && checkPending_) CheckFileOnDisk();
}

void Editor::CheckFileOnDisk() {
  // A command may be writing the file itself; its end looks again.
  if (running_ > 0) {
    checkPending_ = true;
    return;
  }
  checkPending_ = false;
  if (currentPath_.empty() || !fileIdentity_) return;
  const std::optional<FileIdentity> now = IdentityOf(currentPath_);
  // A file deleted has nothing to read again; one back as it was, nothing new.
  if (!now || *now == *fileIdentity_) {
    if (toldChange_) window_.HideFileChanged();
    toldChange_.reset();
    return;
  }
  if (toldChange_ == now) return;
  toldChange_ = now;
  window_.ShowFileChanged(currentPath_);
}

void Editor::KnowFile(const std::string& path, const std::optional<FileIdentity>& identity) {
  currentPath_ = path;
  fileIdentity_ = identity;
  if (toldChange_) window_.HideFileChanged();
  toldChange_.reset();
  window_.WatchFile(path);
}

bool Editor::MayWriteOver(const std::string& target) {
  if (!fileIdentity_ || currentPath_.empty() || !SamePlace(target, currentPath_)) return true;
  // A file deleted meanwhile is written as it would have been anyway.
  const std::optional<FileIdentity> now = IdentityOf(target);
  if (!now || *now == *fileIdentity_) return true;
  return window_.ConfirmOverwriteChange(target);
}

bool Editor::MayClose() { return ResolveUnsavedChanges(); }

void Editor::EditCell(int column, int row, const std::string& text) {
  const bool onBlankLastRow = row == grid_.RowCount() - 1;
  if (onBlankLastRow && !text.empty() && IsEditable() && currentKind_->canAddRow) {
    // The typed text starts a new record; a new blank row follows it.
    AppendRowsWith(1, [&] { return std::vector<CellChange>{{column, row, {}, text}}; });
    return;
  }
  EditCells({{column, row, {}, text}});
}

void Editor::AppendRowsWith(int count, const std::function<std::vector<CellChange>()>& makeChanges) {
  GridEdit edit;
  edit.kind = GridEdit::Kind::InsertRow;
  edit.row = grid_.RowCount();
  edit.count = count;
  for (int i = 0; i < count; ++i) grid_.InsertRow(std::string(), grid_.RowCount());
  // The former blank last row and the rows added but the last are records.
  for (int row = edit.row - 1; row < edit.row + count - 1; ++row) FillNewRecord(edit, row);
  for (const CellChange& change : makeChanges()) {
    edit.cells.Add(change.column, change.row, grid_.CellRef(change.column, change.row));
    grid_.SetCellText(change.column, change.row, change.after);
  }
  CheckCells(edit.cells);
  history_.Push(std::move(edit));
  UpdateTitle();
}

void Editor::FillNewRecord(GridEdit& edit, int row) {
  // A record saved as it was added must not be refused for empty numbers.
  for (int column = 0; column < grid_.ColumnCount(); ++column) {
    if (static_cast<std::size_t>(column) >= currentKind_->columns.size()) break;
    const std::string text = NewRecordText(currentKind_->columns[static_cast<std::size_t>(column)].form);
    if (text.empty() || !grid_.CellRef(column, row).empty()) continue;
    edit.cells.Add(column, row, grid_.CellRef(column, row));
    grid_.SetCellText(column, row, text);
  }
}

bool Editor::TakesEffect(const CellChange& change) const {
  // A column that is shown only is never written, so an edit there would
  // look saved and be lost: pastes, clears and replaces leave it alone.
  const std::vector<ColumnSpec>& columns = currentKind_->columns;
  return change.row >= 0 && change.row < grid_.RowCount() && change.column >= 0 &&
         static_cast<std::size_t>(change.column) < columns.size() && change.column < grid_.ColumnCount() &&
         !columns[static_cast<std::size_t>(change.column)].ShownOnly() &&
         grid_.CellRef(change.column, change.row) != change.after;
}

void Editor::AddChanges(GridEdit& edit, const std::vector<CellChange>& changes, bool pack) {
  for (const CellChange& change : changes) {
    if (!TakesEffect(change)) continue;
    edit.cells.Add(change.column, change.row, grid_.CellRef(change.column, change.row));
    grid_.SetCellText(change.column, change.row, change.after);
    if (pack) edit.cells.PackFullBlocks();
  }
}

void Editor::RecordCells(GridEdit edit) {
  if (edit.cells.empty()) return;
  if (edit.cells.compressed()) edit.cells.Compress();  // packed in part: the rest too
  CheckCells(edit.cells);
  // A large edit's texts are kept deflated: a replace over a whole table
  // would otherwise keep nearly all its text twice.
  constexpr std::size_t kCompressedFrom = std::size_t{1} << 20;
  if (edit.cells.TextBytes() >= kCompressedFrom) edit.cells.Compress();
  history_.Push(std::move(edit));
  UpdateTitle();
}

void Editor::EditCells(const std::vector<CellChange>& changes) {
  if (!IsEditable()) return;  // a read-only table takes no edits
  // The history's room is made once, for exactly the cells that change.
  std::size_t cells = 0;
  std::size_t textBytes = 0;
  for (const CellChange& change : changes)
    if (TakesEffect(change)) {
      ++cells;
      textBytes += grid_.CellRef(change.column, change.row).size();
    }
  if (cells == 0) return;
  GridEdit edit;
  edit.cells.Reserve(cells, textBytes);
  {
    Grid::BulkChange bulk(grid_);
    AddChanges(edit, changes, false);
  }
  RecordCells(std::move(edit));
}

std::string Editor::CellProblem(int column, int row) const {
  const auto found = problems_.find({column, row});
  return found == problems_.end() ? std::string() : found->second;
}

void Editor::CheckCells(const CellEdits& cells) {
  if (!IsEditable() || cells.empty()) return;
  // A row is judged once for the run of its cells that follow each other
  // (an edit lists a row's cells together): a judgement writes the row's
  // record and the row after it. An edit of many rows (a replace over a
  // large table) has its first ones judged; the save judges them all.
  constexpr std::size_t kRowsJudged = 200;
  std::size_t judgements = 0;
  int judgedRow = -1;
  std::optional<CellError> refused;
  cells.ForEach([&](int column, int row) {
    if (row != judgedRow && judgements >= kRowsJudged) {
      // The rest only lose the marks they had; with none left, nothing can.
      if (problems_.empty()) return false;
      problems_.erase({column, row});
      return true;
    }
    if (row != judgedRow) {
      refused = CheckRow(*currentKind_, grid_, row);
      judgedRow = row;
      ++judgements;
    }
    if (refused && refused->column == column)
      problems_[{column, row}] = refused->problem;
    else
      problems_.erase({column, row});
    return true;
  });
  window_.CellMarksChanged(cells.LowestRow(), cells.HighestRow());
}

void Editor::ForgetMarks() {
  if (problems_.empty()) return;
  problems_.clear();
  window_.CellMarksChanged(0, grid_.RowCount() - 1);
}

void Editor::Undo() {
  window_.CommitPendingEdit();
  if (auto edit = history_.TakeUndo()) Apply(*edit, false);
}

void Editor::Redo() {
  window_.CommitPendingEdit();
  if (auto edit = history_.TakeRedo()) Apply(*edit, true);
}

void Editor::Apply(GridEdit& edit, bool forward) {
  switch (edit.kind) {
    case GridEdit::Kind::SetCells: {
      {
        Grid::BulkChange bulk(grid_);
        edit.cells.SwapWith(grid_, !forward);
      }
      CheckCells(edit.cells);
      window_.FocusCell(edit.cells.First().column, edit.cells.First().row);
      if (edit.cells.compressed()) ReturnFreedMemory();
      break;
    }
    case GridEdit::Kind::InsertRow:
      if (forward) {
        for (int i = 0; i < edit.count; ++i) grid_.InsertRow(std::string(), edit.row + i);
        edit.cells.SwapWith(grid_, false);
      } else {
        edit.cells.SwapWith(grid_, true);
        for (int i = edit.count - 1; i >= 0; --i) grid_.RemoveRow(edit.row + i);
      }
      ForgetMarks();
      break;
    case GridEdit::Kind::RemoveRows:
      if (forward)
        RemoveRows(grid_, edit.rows);
      else
        RestoreRows(grid_, edit);
      ForgetMarks();
      window_.FocusCell(0, edit.rows.front());
      break;
    case GridEdit::Kind::SwapRows: {
      // The edit keeps the rows that are not shown; both ways swap them in.
      Grid shown;
      shown.Assign(std::move(grid_));
      grid_.Assign(std::move(*edit.otherRows));
      edit.otherRows->Assign(std::move(shown));
      ForgetMarks();
      break;
    }
  }
  UpdateTitle();
}

void Editor::Open() {
  if (!ResolveUnsavedChanges()) return;
  auto path = dialogs_.ChooseOpenFile(DialogOwner::MainWindow, {OpenFilter(), AllFilesFilter()});
  if (path) OpenPath(*path);
}

void Editor::OpenFile(const std::string& path) {
  Guarded(
      [this, &path] {
        window_.CommitPendingEdit();
        if (ResolveUnsavedChanges()) OpenPath(path);
      },
      "«" + path + "»");
  window_.FocusGrid();
}

void Editor::OpenPreloaded(PreloadedTable& preloaded) {
  const std::unique_ptr<LoadedTable> loaded = preloaded.Take(window_.progress());
  if (!loaded) return OpenFile(preloaded.Path());
  const std::string& path = preloaded.Path();
  Guarded(
      [&] {
        window_.CommitPendingEdit();
        if (ResolveUnsavedChanges())
          ShowOpened(path, *loaded->kind, loaded->grid, loaded->stats, loaded->identity);
      },
      "«" + path + "»");
  window_.FocusGrid();
}

void Editor::OpenPath(const std::string& path) {
  LoadAndShow(path, KindToOpen(path));  // an unknown name changes nothing
}

void Editor::LoadAndShow(const std::string& path, const FileKind& kind) {
  // The identity of the file as it was read: a change made since is seen.
  FileIdentity identity;
  Grid loaded;
  const ReadStats stats = LoadTable(path, kind, loaded, window_.progress(), &identity);
  ShowOpened(path, kind, loaded, stats, identity);
}

void Editor::ReloadFile() {
  if (currentPath_.empty() || !currentKind_ || !ResolveUnsavedChanges()) return;
  const std::string path = currentPath_;  // a save in the question may have moved it
  LoadAndShow(path, *currentKind_);
}

void Editor::ShowOpened(const std::string& path, const FileKind& kind, Grid& loaded, const ReadStats& stats,
                        const std::optional<FileIdentity>& identity) {
  currentFileName_ = BaseName(path);
  KnowFile(path, identity);
  currentKind_ = &kind;
  lastColumn_ = kind.LastColumn();
  history_.Clear();
  ForgetMarks();
  grid_.Assign(std::move(loaded));
  UpdateTitle();
  // Another table in the grid ends the comparison of the one before.
  EndComparison();
  RefreshAllCommands();
  unconfirmedMisfit_ = DescribeMisfit(stats);
  // A reading that does not fit has its own notice, which says more.
  if (stats.textsEndedAtZero > 0 && unconfirmedMisfit_.empty())
    window_.ShowMessage(DescribeTextsEndedAtZero(stats.textsEndedAtZero), MessageKind::Information);
  if (!unconfirmedMisfit_.empty()) window_.ShowMessage(unconfirmedMisfit_, MessageKind::Information);
  window_.TableOpened(path);
}

bool Editor::Save() {
  if (!IsEditable() || !ConfirmMisfit()) return false;
  auto path = dialogs_.ChooseSaveFile(DialogOwner::MainWindow, SaveFilter(), currentFileName_);
  if (!path) return false;
  // The dialog confirmed replacing the name it returned; a name that gets
  // ".dat" appended may hit another existing file.
  const std::string target = SaveTargetName(*path);
  if (target != *path && std::filesystem::exists(std::filesystem::u8path(target)) &&
      !window_.ConfirmReplace(target))
    return false;
  return SaveTo(target);
}

bool Editor::ConfirmMisfit() {
  if (unconfirmedMisfit_.empty()) return true;
  if (!window_.ConfirmSaveDespite(unconfirmedMisfit_)) return NotSaved(currentPath_);
  unconfirmedMisfit_.clear();
  return true;
}

bool Editor::NotSaved(const std::string& target) {
  // The status bar says so, rather than keep the note of a save before.
  window_.ShowNote(Tr("Не сохранено: {0}", target.empty() ? currentFileName_ : target));
  return false;
}

bool Editor::QuickSave() {
  if (!IsEditable()) return false;
  // A table that has no file yet gets one through the dialog.
  if (currentPath_.empty()) return Save();
  return ConfirmMisfit() && SaveTo(currentPath_);
}

bool Editor::SaveTo(const std::string& target) {
  if (!MayWriteOver(target)) return NotSaved(target);
  try {
    SaveTable(grid_, *currentKind_, target, window_.progress());
  } catch (const CellError& error) {
    // Every cell the save refuses is named, so that one save shows all
    // there is to mend; the first is selected.
    BadCells bad = FindBadCells(*currentKind_, grid_, kBadCellsNamed);
    if (bad.cells.empty()) bad.cells.push_back(error);
    const CellError& first = bad.cells.front();
    window_.RevealCell(first.column < 0 ? 0 : first.column, first.row);
    window_.ShowMessage(DescribeBadCells(*currentKind_, bad, Tr("Файл не записан.")), MessageKind::Error);
    return NotSaved(target);
  } catch (const UserError& error) {
    window_.ShowMessage(error.what(), MessageKind::Error);
    return NotSaved(target);
  }
  // The table now belongs to the file it was written to: the title names
  // it and the next save goes there.
  currentFileName_ = BaseName(target);
  KnowFile(target, IdentityOf(target));
  history_.MarkClean();
  UpdateTitle();
  window_.TableSaved(target);
  window_.ShowNote(Tr("Сохранено: {0}", target));
  return true;
}

void Editor::NewTable() {
  if (!ResolveUnsavedChanges()) return;
  std::vector<std::string> names;
  for (const FileKind* kind : AllFileKinds())
    if (kind->CanSave()) names.push_back(kind->fileName);
  const auto chosen = window_.ChooseNewKind(names);
  if (!chosen) return;
  const FileKind* kind = FindFileKind(*chosen);
  if (!kind) return;
  Grid fresh;
  PrepareGrid(fresh, *kind);
  currentFileName_ = kind->fileName;
  KnowFile({}, std::nullopt);
  currentKind_ = kind;
  lastColumn_ = kind->LastColumn();
  history_.Clear();
  ForgetMarks();
  grid_.Assign(std::move(fresh));
  UpdateTitle();
  EndComparison();
  RefreshAllCommands();
}

void Editor::AddRow() {
  if (!currentKind_ || !currentKind_->canAddRow) return;
  const int row = grid_.InsertRow(std::string(), grid_.RowCount());
  GridEdit edit;
  edit.kind = GridEdit::Kind::InsertRow;
  edit.row = row;
  FillNewRecord(edit, row - 1);
  CheckCells(edit.cells);
  history_.Push(std::move(edit));
  UpdateTitle();
  // The record goes into the former blank last row.
  window_.StartEditing(0, row - 1);
}

void Editor::DeleteRows(const std::vector<int>& rows) {
  if (!currentKind_ || !currentKind_->canAddRow) return;
  GridEdit edit = RemoveRows(grid_, rows);
  if (edit.rows.empty()) return;
  const int next = std::min(edit.rows.front(), grid_.RowCount() - 1);
  history_.Push(std::move(edit));
  ForgetMarks();
  UpdateTitle();
  window_.FocusCell(0, next);
}

void Editor::InsertRowAbove(int row) {
  if (!currentKind_ || !currentKind_->canAddRow || row < 0 || row >= grid_.RowCount()) return;
  GridEdit edit;
  edit.kind = GridEdit::Kind::InsertRow;
  edit.row = grid_.InsertRow(std::string(), row);
  FillNewRecord(edit, edit.row);
  ForgetMarks();  // the rows below moved
  CheckCells(edit.cells);
  history_.Push(std::move(edit));
  UpdateTitle();
  window_.StartEditing(0, row);
}

const FileKind& Editor::KindToOpen(const std::string& path) {
  if (const FileKind* kind = FindFileKind(BaseName(path))) return *kind;
  // A renamed table is read as the kind the user names; the kinds whose
  // reading fits the file are marked, and the best of them is offered.
  NoProgress quiet;
  const std::vector<KindFit> ranked = RankKinds(path, quiet);
  std::vector<std::string> names;
  std::vector<bool> fits;
  std::size_t preselected = 0;
  for (const FileKind* kind : AllFileKinds()) {
    const auto fit =
        std::find_if(ranked.begin(), ranked.end(), [&](const KindFit& f) { return f.kind == kind; });
    if (!ranked.empty() && ranked.front().stats.Fits() && ranked.front().kind == kind)
      preselected = names.size();
    names.push_back(kind->fileName);
    fits.push_back(fit != ranked.end() && fit->stats.Fits());
  }
  if (auto chosen = window_.ChooseKind(BaseName(path), names, fits, preselected))
    return KindOfFile(path, *chosen);
  return KindOfFile(path);
}

void Editor::FindNext() {
  const int row = FindNextRow(grid_, window_.SearchText());
  if (row < 0) return;
  // Brings the found row to the top of the view, then selects it alone and
  // focuses it: a command that follows works on the row the user sees.
  grid_.ScrollRowToTop(row);
  grid_.SetSelection({}, grid_.FocusedRow());
  grid_.SelectRow(row);
}

void Editor::PickRowColour() {
  if (!IsEditable() || !currentKind_->canChooseColour) return;
  const int column = currentKind_->colourColumn;
  std::vector<int> rows = SelectedShownRows();
  if (rows.empty()) rows.push_back(0);
  rows.erase(std::remove(rows.begin(), rows.end(), grid_.RowCount() - 1), rows.end());
  if (rows.empty()) {
    window_.ShowMessage(Tr("Последняя пустая строка не сохраняется: выберите строку с записью."),
                        MessageKind::Information);
    return;
  }
  // The dialog opens on the colour of the lowest selected row; the chosen
  // colour goes to every selected row as one step.
  const int first = *std::min_element(rows.begin(), rows.end());
  const auto initial = ColourOfCell(grid_.GetCellText(column, first));
  const auto chosen = dialogs_.ChooseColour(initial.value_or(0));
  if (!chosen) return;
  std::vector<CellChange> changes;
  changes.reserve(rows.size());
  for (int row : rows) changes.push_back({column, row, {}, ColourCellText(*chosen)});
  EditCells(changes);
}

void Editor::ExportToSpreadsheet() {
  if (!sheets_ || !currentKind_) return;
  // The last 4 characters go whatever the extension: mlist.htm suggests mlist.xls.
  const std::size_t kept = currentFileName_.size() > 4 ? currentFileName_.size() - 4 : 0;
  const auto chosen = dialogs_.ChooseSaveFileAndFilter(DialogOwner::Grid, sheets_->ExportFilters(),
                                                       currentFileName_.substr(0, kept) + ".xls");
  if (chosen) sheets_->ExportToSpreadsheet(grid_, *currentKind_, *chosen, window_.progress());
}

void Editor::SyncNpcTitles() {
  if (!sheets_ || !currentKind_ || !currentKind_->canSyncTitles) return;
  const auto path = dialogs_.ChooseOpenFile(DialogOwner::Grid, sheets_->Filters());
  if (!path) return;
  std::vector<CellChange> titles;
  try {
    titles = sheets_->SyncNpcTitles(grid_, *path, window_.progress());
  } catch (const SheetReadError& failure) {
    window_.ShowMessage(failure.what(), MessageKind::ReadError);
    return;
  }
  EditCells(titles);
}

void Editor::ImportFromSpreadsheet() {
  if (!sheets_ || !currentKind_ || !currentKind_->CanSave()) return;
  const auto path = dialogs_.ChooseOpenFile(DialogOwner::Grid, sheets_->Filters());
  if (!path) return;
  // Read into a Grid of its own, so that a sheet refused changes nothing.
  auto imported = std::make_shared<Grid>();
  sheets_->ImportTable(*path, *currentKind_, *imported, window_.progress());
  GridEdit edit;
  edit.kind = GridEdit::Kind::SwapRows;
  edit.otherRows = imported;
  history_.Push(std::move(edit));
  // The edit recorded and the one applied share the rows they swap.
  GridEdit applied;
  applied.kind = GridEdit::Kind::SwapRows;
  applied.otherRows = std::move(imported);
  Apply(applied, true);
}

void Editor::UpdateTitle() {
  std::string title = kProgramTitle;
  if (!currentFileName_.empty()) title += " " + currentFileName_;
  if (IsModified()) title += "*";
  window_.SetTitle(title);
  RefreshCommands(kNeedsUndo | kNeedsRedo);
}

bool Editor::ResolveUnsavedChanges() {
  // A table that cannot be saved has nothing to ask about.
  if (!IsModified() || !IsEditable()) return true;
  switch (window_.AskToSaveChanges()) {
    case SaveChangesAnswer::Save:
      // Into the table's own file, as Ctrl+S saves; a table never saved
      // gets the dialog.
      return QuickSave();
    case SaveChangesAnswer::Discard:
      return true;
    case SaveChangesAnswer::Cancel:
      return false;
  }
  return false;
}

}  // namespace orvanel
