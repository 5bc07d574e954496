// The main window's side of a comparison: the compare view in place of the
// grid's, the status line that counts the differences, and the way back.

#include <QItemSelectionModel>
#include <QLabel>

#include "compare_view.h"
#include "filter_bar.h"
#include "grid_view.h"
#include "main_window.h"
#include "shell/file_names.h"

namespace orvanel {

void MainWindow::ShowComparison(const FileKind& kind, std::unique_ptr<Grid> open, std::unique_ptr<Grid> other,
                                TableComparison comparison, const std::string& otherPath) {
  compareView_->Show(
      std::make_unique<CompareModel>(kind, std::move(open), std::move(other), std::move(comparison)),
      BaseName(otherPath));
  compareView_->TakeLayoutOf(*view_);
  connect(compareView_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &MainWindow::UpdateStatus);
  view_->hide();
  filterBar_->hide();
  compareView_->show();
  compareView_->setFocus();
  compareView_->StepToDifference(false);
  UpdateStatus();
}

void MainWindow::EndComparison() {
  if (!compareView_->Comparing()) return;
  // The row looked at last stays in view in the plain grid.
  const int openRow = compareView_->CurrentOpenRow();
  const int column = compareView_->currentIndex().isValid() ? compareView_->currentIndex().column() : 0;
  compareView_->Clear();
  compareView_->hide();
  view_->show();
  view_->setFocus();
  if (openRow >= 0 && openRow < grid_.RowCount()) FocusCell(column, openRow);
  UpdateStatus();
}

void MainWindow::StepComparison(bool backwards) {
  if (!compareView_->Comparing()) return;
  compareView_->StepToDifference(backwards);
  UpdateStatus();
}

}  // namespace orvanel
