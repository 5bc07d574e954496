#pragma once
// The main window: the menu, the Grid's view, and the port through which
// the editor's commands reach the windows.

#include <QMainWindow>
#include <map>
#include <memory>

#include "exchange/sheet_commands.h"
#include "find_replace_window.h"
#include "grid_view.h"
#include "shell/Editor.h"

class QAction;
class QTableView;

namespace orvanel {

class CellDelegate;
class FilterBar;
class GridFilterModel;
class GridModel;
class ProgressWindow;
class SearchWindow;

class MainWindow final : public QMainWindow,
                         public MainWindowPort,
                         private GridViewport,
                         private FindReplaceHost {
  Q_OBJECT

 public:
  explicit MainWindow(Dialogs& dialogs);
  ~MainWindow() override;

  Editor& editor() { return *editor_; }
  Grid& grid() { return grid_; }
  QTableView* view() const { return view_; }
  QAction* action(int commandId) const { return actions_.at(commandId); }
  SearchWindow* searchWindow() const { return searchWindow_.get(); }
  ProgressWindow* progressWindow() const { return progressWindow_.get(); }
  FindReplaceWindow* findReplaceWindow() const { return findReplace_.get(); }
  FilterBar* filterBar() const { return filterBar_; }

  // MainWindowPort
  void SetTitle(const std::string& utf8) override;
  void SetCommandEnabled(int commandId, bool enabled) override;
  void ShowMessage(const std::string& utf8, MessageKind kind) override;
  SaveChangesAnswer AskToSaveChanges() override;
  bool ConfirmReplace(const std::string& path) override;
  void CommitPendingEdit() override;
  void FocusCell(int column, int row) override;
  void ShowSearchWindow() override;
  void HideSearchWindow() override;
  std::string SearchText() override;
  void ShowAboutBox() override;
  void CloseWindow() override { close(); }
  Progress& progress() override;
  void StartEditing(int column, int row) override;
  std::optional<std::string> ChooseKind(const std::string& fileName,
                                        const std::vector<std::string>& kindNames,
                                        const std::vector<bool>& fits, std::size_t preselected) override;
  bool ConfirmSaveDespite(const std::string& notice) override;
  void TableOpened(const std::string& path) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildMenu();
  void AddShortcut(const QKeySequence& keys, int commandId);
  // Runs the commands that work on the view's cells; false for the others,
  // which are the editor's.
  bool RunViewCommand(int commandId);
  std::vector<int> RowsToWorkOn() const;
  void CopyCells();
  void PasteCells();
  void ClearCells();
  QModelIndex ViewIndex(int column, int row) const;
  void RememberColumnWidth(int column, int width);
  void ShowFirstCell();
  QAction* AddCommand(QMenu* menu, const QString& text, int commandId);
  void ApplyColumnWidths();
  void ApplyOuterStartSize();
  void PushSelectionToView();
  void PullSelectionFromView();
  // GridViewport
  int TopRow() const override;
  void ScrollRowToTop(int row) override;
  // FindReplaceHost
  CellPos CurrentCell() const override;
  void GoToCell(CellPos cell) override;

  Grid grid_;
  GridModel* model_;
  GridFilterModel* filter_;
  GridView* view_;
  FilterBar* filterBar_;
  CellDelegate* delegate_;
  std::unique_ptr<SearchWindow> searchWindow_;
  std::unique_ptr<ProgressWindow> progressWindow_;
  std::unique_ptr<FindReplaceWindow> findReplace_;
  std::map<int, QAction*> actions_;
  WorkbookSheetCommands sheets_;
  std::unique_ptr<Editor> editor_;
  bool syncingSelection_ = false;
  bool outerSizeApplied_ = false;
  bool applyingWidths_ = false;
};

}  // namespace orvanel
