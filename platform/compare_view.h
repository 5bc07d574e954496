#pragma once
// The open table compared with another on screen: a read-only grid of the
// open table's rows (as they were when the comparison began) and the other
// table's removed rows, greyed, where they stood; added rows and changed
// cells are tinted. The view steps from difference to difference.

#include <QAbstractTableModel>
#include <QTableView>
#include <memory>
#include <string>

#include "compare_review.h"
#include "shell/L_view.h"
#include "shell/table_compare.h"
#include "tables/file_kind.h"

namespace orvanel {

// The colours of the marks, for the view and its tests.
QColor AddedRowColour();
QColor ChangedCellColour();
QColor RemovedRowColour();
QColor RemovedTextColour();
// The corner mark of a cell the translators' review finds fault with.
QColor ReviewMarkColour();

// The model's role that says whether the review found fault with a cell.
constexpr int kReviewedRole = Qt::UserRole + 1;

class CompareModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  CompareModel(const FileKind& kind, std::unique_ptr<Grid> open, std::unique_ptr<Grid> other,
               TableComparison comparison, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  const TableComparison& comparison() const { return comparison_; }
  const FileKind& kind() const { return kind_; }
  const ComparisonReview& review() const { return review_; }

 private:
  bool IsChangedCell(const ComparedRow& row, int column) const;
  QString ToolTip(const ComparedRow& row, const QModelIndex& index) const;

  const FileKind& kind_;
  std::unique_ptr<Grid> open_;
  std::unique_ptr<Grid> other_;
  TableComparison comparison_;
  ComparisonReview review_;  // the other file read as the open table's translation
};

class CompareView final : public QTableView {
  Q_OBJECT

 public:
  CompareView();

  // Shows the comparison; otherName names the other file in the status text.
  void Show(std::unique_ptr<CompareModel> model, const std::string& otherName);
  // Lays the comparison out as table is laid out: its font, row height,
  // column widths and hidden columns, so that it looks like the table.
  void TakeLayoutOf(const QTableView& table);
  // Drops the comparison.
  void Clear();
  bool Comparing() const { return model_ != nullptr; }
  // Selects the next difference (the previous one when backwards); false
  // when there is none.
  bool StepToDifference(bool backwards);
  // "Сравнение с «file»: добавлено 1, удалено 2, изменено 3 (различие 2 из 6)"
  QString StatusText() const;
  // The open table's row of the current shown row, or -1 (a removed row).
  int CurrentOpenRow() const;
  CompareModel* model() const { return model_.get(); }

 private:
  int CurrentShownRow() const;

  std::unique_ptr<CompareModel> model_;
  std::string otherName_;
};

}  // namespace orvanel
