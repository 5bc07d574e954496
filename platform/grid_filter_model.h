#pragma once
// The rows of the Grid as the view shows them: those the filter lets
// through (holding its text, letter case ignored, in a visible column, and
// the blank last row when any other row is shown), in the order of a sort
// by one column (as SortedRows orders them, the blank last row always
// last). Rows are checked when the text changes; rows that arrive are
// shown, and an edited row stays shown until the text changes again, so it
// does not vanish while the user works on it. The Grid keeps the file's
// order.
//
// Neither filtered nor sorted, the view's rows are the Grid's: no mapping
// is made, so a table opened costs nothing here. Otherwise one list gives
// the Grid row of each view row and one the view row of each Grid row.

#include <QAbstractProxyModel>
#include <optional>
#include <vector>

#include "shell/L_view.h"
#include "shell/text_match.h"

namespace orvanel {

class GridFilterModel final : public QAbstractProxyModel {
  Q_OBJECT

 public:
  GridFilterModel(const Grid& grid, QObject* parent = nullptr);

  void setSourceModel(QAbstractItemModel* source) override;
  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
  QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;

  // UTF-8 text; empty shows every row. Text cp1251 lacks shows none.
  void SetFilterText(const QString& text);
  bool IsFiltering() const { return filtering_; }
  // The forms of the columns, which a sort orders by.
  void SetColumnForms(std::vector<CellForm> forms) { forms_ = std::move(forms); }
  // Orders the shown rows by column (-1: the file's order again), in time
  // that grows with the rows alone.
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
  int sortColumn() const { return sortColumn_; }
  // The source row of a view row, -1 for none, and back.
  int SourceRow(int viewRow) const;
  int ViewRow(int sourceRow) const;

 private:
  bool Mapped() const { return filtering_ || sortColumn_ >= 0; }
  bool Accepts(int sourceRow) const;
  // Makes the lists anew for the filter and the sort, keeping what the
  // views hold on to (selection, current cell) on the same Grid rows.
  void Rebuild();
  void MakeLists();
  void ListViewRows();

  void SourceAboutToBeReset();
  void SourceReset();
  void SourceRowsInserted(int first, int last);
  void SourceRowsAboutToBeRemoved(int first, int last);
  void SourceRowsRemoved(int first, int last);
  void SourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles);

  const Grid& grid_;
  bool filtering_ = false;
  // The text's matcher; none when the text holds a character no cell can hold.
  std::optional<TextMatcher> matcher_;
  std::vector<int> columns_;
  std::vector<CellForm> forms_;
  int sortColumn_ = -1;
  Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
  int rows_ = 0;               // the view's rows when not Mapped()
  std::vector<int> shown_;     // when Mapped(): the Grid row of each view row
  std::vector<int> viewRows_;  // and the view row of each Grid row, -1 for none
  // A removal under way: of shown rows in one run, or told as a reset.
  enum class Removal { None, Rows, Reset } removal_ = Removal::None;
};

}  // namespace orvanel
