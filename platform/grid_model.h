#pragma once
// The Qt item model over the Grid. Cells are cp1251 in the Grid and
// converted to QString only for display.

#include <QAbstractTableModel>
#include <functional>
#include <string>
#include <vector>

#include "shell/L_view.h"

namespace orvanel {

class GridModel final : public QAbstractTableModel, private GridObserver {
  Q_OBJECT

 public:
  explicit GridModel(Grid& grid, QObject* parent = nullptr);
  ~GridModel() override;

  // Without Qt's checks through the virtual counts: a sort asks for two
  // indexes at each of its millions of comparisons.
  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Hands a typed text on as cellEdited; the Grid changes through the editor.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  // The column whose ColorText cells show a swatch of their colour; -1 for none.
  void SetColourColumn(int column) { colourColumn_ = column; }
  // Where the model learns why a cell cannot be saved (empty: it can); such
  // a cell is marked, with the reason in its tool tip.
  void SetCellProblems(std::function<std::string(int column, int row)> problem) {
    problem_ = std::move(problem);
  }
  // The marks of rows first to last changed: views repaint them.
  void MarksChanged(int firstRow, int lastRow);
  // Whether cells take typing at all, and whether the blank last row does
  // (it becomes a new record of a kind that takes them).
  void SetEditable(bool editable, bool lastRowTakesText) {
    editable_ = editable;
    lastRowTakesText_ = lastRowTakesText;
  }
  // The columns that are shown but never written (see ColumnSpec::ShownOnly):
  // they take no typing and show their text greyed.
  void SetShownOnlyColumns(std::vector<bool> shownOnly) { shownOnly_ = std::move(shownOnly); }
  // Why a cell takes no typing, for a note; empty when it takes it.
  QString ReadOnlyReason(const QModelIndex& index) const;

 signals:
  // The columns were laid out anew; views apply the widths.
  void layoutReset();
  void gridSelectionChanged();
  void cellEdited(int column, int row, const std::string& cp1251Text);

 private:
  void GridAboutToReset() override;
  void GridReset() override;
  void RowsAboutToBeInserted(int first, int count) override;
  void RowsInserted(int first, int count) override;
  void RowsAboutToBeRemoved(int first, int count) override;
  void RowsRemoved(int first, int count) override;
  void CellChanged(int column, int row) override;
  void CellsChanged(int firstColumn, int firstRow, int lastColumn, int lastRow) override;
  void SelectionChanged() override;
  bool IsShownOnly(int column) const;
  // What keeps a cell from typing, if anything.
  enum class CellLock { None, Table, Column, LastRow };
  CellLock Lock(const QModelIndex& index) const;

  Grid& grid_;
  int colourColumn_ = -1;
  std::function<std::string(int, int)> problem_;
  bool editable_ = false;
  bool lastRowTakesText_ = false;
  std::vector<bool> shownOnly_;
};

}  // namespace orvanel
