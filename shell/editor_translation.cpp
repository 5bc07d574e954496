// The translators' commands of the editor: the open table's texts out to a
// PO file and a translation back in, and the table compared on screen with
// another of its kind.

#include "Editor.h"
#include "file_names.h"
#include "table_io.h"
#include "tables/ui_text.h"

namespace orvanel {
namespace {

// The open table as it stands, for a comparison that must not follow later
// edits.
std::unique_ptr<Grid> CopyOf(const Grid& grid, const FileKind& kind) {
  auto copy = std::make_unique<Grid>();
  PrepareGrid(*copy, kind);
  const int rows = grid.RowCount() - 1;
  copy->ReserveRows(static_cast<std::size_t>(rows > 0 ? rows + 1 : 1));
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < grid.ColumnCount(); ++column)
      copy->SetCellText(column, row, grid.CellRef(column, row));
    copy->InsertRow({}, row + 1);
  }
  return copy;
}

// The file name without its last four characters, as the export dialogs
// suggest it: itemname-e.dat gives itemname-e.
std::string Stem(const std::string& fileName) {
  return fileName.substr(0, fileName.size() > 4 ? fileName.size() - 4 : 0);
}

}  // namespace

void Editor::ExportTranslation() {
  if (!translations_ || !currentKind_ || currentKind_->textColumns.empty()) return;
  const auto path =
      dialogs_.ChooseSaveFile(DialogOwner::Grid, TranslationExportFilters(), Stem(currentFileName_) + ".pot");
  if (path) translations_->ExportTranslation(grid_, *currentKind_, *path);
}

void Editor::ImportTranslation() {
  if (!translations_ || !IsEditable() || currentKind_->textColumns.empty()) return;
  const auto path = dialogs_.ChooseOpenFile(DialogOwner::Grid, TranslationImportFilters());
  if (!path) return;
  const TranslationImport result = translations_->ImportTranslation(grid_, *currentKind_, *path);
  // One step to undo, however many texts the translation replaces.
  EditCells(result.changes);
  window_.ShowMessage(Tr("Перевод «{0}»: {1}.", BaseName(*path), result.summary), MessageKind::Information);
}

void Editor::CompareWithFile() {
  if (!currentKind_) return;
  const auto path = dialogs_.ChooseOpenFile(DialogOwner::Grid, {OpenFilter(), AllFilesFilter()});
  if (!path) return;
  // The other file is read as the open table's kind, whatever its name.
  auto other = std::make_unique<Grid>();
  LoadTable(*path, *currentKind_, *other, window_.progress());
  TableComparison comparison = TableComparison::Compare(*currentKind_, grid_, *other);
  window_.ShowComparison(*currentKind_, CopyOf(grid_, *currentKind_), std::move(other), std::move(comparison),
                         *path);
  comparing_ = true;
  RefreshCommands(kNeedsComparison | kNeedsGridShown);
}

void Editor::EndComparison() {
  window_.EndComparison();
  comparing_ = false;
  RefreshCommands(kNeedsComparison | kNeedsGridShown);
}

}  // namespace orvanel
