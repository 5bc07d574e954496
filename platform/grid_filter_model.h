#pragma once
// The rows of the Grid that the filter lets through: those holding its
// text, letter case ignored, in a visible column, and the blank last row
// when any other row is shown. Rows are checked when the text changes or rows arrive; an edited row
// stays shown until the text changes again, so it does not vanish while
// the user works on it. A sort orders the shown rows by one column as
// SortedRows orders them (by the column's form), the blank last row always
// last; the Grid keeps the file's order.

#include <QSortFilterProxyModel>
#include <optional>
#include <vector>

#include "shell/L_view.h"
#include "shell/text_match.h"

namespace orvanel {

class GridFilterModel final : public QSortFilterProxyModel {
  Q_OBJECT

 public:
  GridFilterModel(const Grid& grid, QObject* parent = nullptr);

  // UTF-8 text; empty shows every row. Text cp1251 lacks shows none.
  void SetFilterText(const QString& text);
  bool IsFiltering() const { return filtering_; }
  // The forms of the columns, which a sort orders by.
  void SetColumnForms(std::vector<CellForm> forms) { forms_ = std::move(forms); }
  // Orders the shown rows by column (-1: the file's order again). The
  // order is made once, in time that grows with the rows alone; Qt's sort
  // then only compares the rows' places in it.
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
  // The source row of a view row, -1 for none, and back.
  int SourceRow(int viewRow) const;
  int ViewRow(int sourceRow) const;

 protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

 private:
  const Grid& grid_;
  bool filtering_ = false;
  // The text's matcher; none when the text holds a character no cell can hold.
  std::optional<TextMatcher> matcher_;
  std::vector<int> columns_;
  // Whether the filter has let a row other than the blank last one through.
  mutable bool anyRowShown_ = false;
  std::vector<CellForm> forms_;
  // Each source row's place in the order of the last sort.
  std::vector<int> places_;
};

}  // namespace orvanel
