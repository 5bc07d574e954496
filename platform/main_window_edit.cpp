// The main window's Edit commands that work on the view's cells (copy,
// paste, clear), the windows they open, and files dropped on the window.
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTableView>
#include <algorithm>

#include "filter_bar.h"
#include "grid_filter_model.h"
#include "grid_model.h"
#include "main_window.h"
#include "shell/grid_commands.h"
#include "shell/user_error.h"

namespace orvanel {

bool MainWindow::RunViewCommand(int commandId) {
  try {
    CommitPendingEdit();
    switch (commandId) {
      case kCopyCommand:
        CopyCells();
        break;
      case kPasteCommand:
        PasteCells();
        break;
      case kClearCommand:
        ClearCells();
        break;
      case kFindReplaceCommand:
        findReplace_->Open();
        break;
      case kDeleteRowsCommand:
        editor_->DeleteRows(RowsToWorkOn());
        break;
      case kInsertRowCommand:
        editor_->InsertRowAbove(std::max(CurrentCell().row, 0));  // above the current cell
        break;
      case kFilterCommand:
        filterBar_->Activate();
        break;
      default:
        return false;
    }
  } catch (const UserError& error) {
    ShowMessage(error.what(), MessageKind::Error);
  } catch (const std::exception& failure) {
    ShowMessage(DescribeUnexpectedFailure(failure), MessageKind::Error);
  }
  return true;
}

std::vector<int> MainWindow::RowsToWorkOn() const {
  // The selected rows, else the focused row, else the row of the current
  // cell (right after an Open no row is focused, as the search needs).
  std::vector<int> rows = SelectedRows(grid_);
  if (rows.empty() && CurrentCell().row >= 0) rows.push_back(CurrentCell().row);
  return rows;
}

void MainWindow::CopyCells() {
  const CellBlock block = SelectedBlock(grid_, SelectedRows(grid_), CurrentCell());
  if (block.rows.empty()) return;
  QApplication::clipboard()->setText(QString::fromStdString(CopyBlock(grid_, block)));
}

void MainWindow::PasteCells() {
  const CellPos current = CurrentCell();
  if (current.row < 0) return;
  const std::string text = QApplication::clipboard()->text().toStdString();
  // Down the rows the view shows, right along the visible columns; no more
  // rows than the text can fill (a row ends at a '\n', a '\r' or both),
  // however long the table below.
  const auto lines = static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }) + 1);
  std::vector<int> rows;
  for (int v = view_->currentIndex().row(); v < filter_->rowCount() && rows.size() < lines; ++v)
    rows.push_back(filter_->SourceRow(v));
  std::vector<int> columns;
  for (int c : VisibleColumns(grid_))
    if (c >= current.column) columns.push_back(c);
  editor_->EditCells(PasteChanges(grid_, text, rows, columns));
}

void MainWindow::ClearCells() {
  editor_->EditCells(ClearBlock(SelectedBlock(grid_, SelectedRows(grid_), CurrentCell())));
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls() && event->mimeData()->urls().front().isLocalFile())
    event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.isEmpty() || !urls.front().isLocalFile()) return;
  event->acceptProposedAction();
  const std::string path = urls.front().toLocalFile().toStdString();
  // Opened after the drop has ended, so that its questions and messages do
  // not run inside the drag.
  QMetaObject::invokeMethod(
      this, [this, path] { editor_->OpenFile(path); }, Qt::QueuedConnection);
}

}  // namespace orvanel
