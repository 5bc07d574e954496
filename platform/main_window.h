#pragma once
// The main window: the menu, the Grid's view and the status bar, and the
// port through which the editor's commands reach the windows. It shows; the
// program is wired in app/main.cpp.

#include <QMainWindow>
#include <map>
#include <memory>

#include "find_replace_window.h"
#include "grid_view.h"
#include "shell/Editor.h"

class QAction;
class QLabel;
class QMenu;
class QTableView;

namespace orvanel {

class CellDelegate;
class SpellChecker;
class SpellingCache;
class ChangeNotice;
class CompareView;
class FilterBar;
class GuideWindow;
class GridFilterModel;
class GridModel;
class ProgressWindow;
class SearchWindow;

// The data of the menu entries that run no command: the pop-up of the files
// opened or saved last, and the "Язык" pop-up with its separator.
enum MenuEntryId : int {
  kRecentFilesMenu = 130,
  kLanguageMenu = 137,
};

class MainWindow final : public QMainWindow, public MainWindowPort, private GridViewport {
  Q_OBJECT

 public:
  explicit MainWindow(Grid& grid);
  ~MainWindow() override;
  // Hands the window the editor whose commands its menu runs; once, before
  // the window is shown.
  void Attach(Editor& editor);

  Editor& editor() { return *editor_; }
  Grid& grid() { return grid_; }
  QTableView* view() const { return view_; }
  GridModel* gridModel() const { return model_; }
  GridFilterModel* filterModel() const { return filter_; }
  QAction* action(int commandId) const { return actions_.at(commandId); }
  QMenu* recentMenu() const { return recentMenu_; }
  SearchWindow* searchWindow() const { return searchWindow_.get(); }
  ProgressWindow* progressWindow() const { return progressWindow_.get(); }
  FindReplaceWindow* findReplaceWindow() const { return findReplace_.get(); }
  FilterBar* filterBar() const { return filterBar_; }
  QLabel* statusText() const { return statusText_; }
  // While a cell is edited: its characters and its field's limit.
  QLabel* typingCount() const { return typingCount_; }
  // The dictionaries the text columns are checked by (none: nothing is
  // marked); by default hunspell's, loaded once the window has shown.
  void SetSpellChecker(std::unique_ptr<SpellChecker> checker);
  ChangeNotice* changeNotice() const { return changeNotice_; }

  // MainWindowPort
  void SetTitle(const std::string& utf8) override;
  void SetCommandEnabled(int commandId, bool enabled) override;
  void ShowMessage(const std::string& utf8, MessageKind kind) override;
  SaveChangesAnswer AskToSaveChanges() override;
  bool ConfirmReplace(const std::string& path) override;
  void CommitPendingEdit() override;
  void FocusCell(int column, int row) override;
  void RevealCell(int column, int row) override;
  void SelectCells(const std::vector<CellPos>& cells) override;
  void ShowSearchWindow() override;
  void HideSearchWindow() override;
  std::string SearchText() override;
  void ShowAboutBox() override;
  void ShowGuide() override;
  void CloseWindow() override { close(); }
  Progress& progress() override;
  void StartEditing(int column, int row) override;
  std::optional<std::string> ChooseKind(const std::string& fileName,
                                        const std::vector<std::string>& kindNames,
                                        const std::vector<bool>& fits, std::size_t preselected) override;
  bool ConfirmSaveDespite(const std::string& notice) override;
  void TableOpened(const std::string& path) override;
  void TableSaved(const std::string& path) override;
  bool ConfirmOverwriteChange(const std::string& path) override;
  void WatchFile(const std::string& path) override;
  void ShowFileChanged(const std::string& path) override;
  void HideFileChanged() override;
  CellPos CurrentCell() const override;
  std::vector<CellPos> SelectedCells() const override;
  std::optional<std::vector<int>> ShownRows() const override;
  std::string ClipboardText() override;
  void SetClipboardText(const std::string& utf8) override;
  void ShowFindReplace() override;
  void ShowFilter() override;
  std::optional<std::string> AskText(const std::string& title, const std::string& question) override;
  std::optional<std::string> ChooseNewKind(const std::vector<std::string>& kindNames) override;
  void ShowNote(const std::string& utf8) override;
  void FocusGrid() override;
  void CellMarksChanged(int firstRow, int lastRow) override;
  void ShowComparison(const FileKind& kind, std::unique_ptr<Grid> open, std::unique_ptr<Grid> other,
                      TableComparison comparison, const std::string& otherPath) override;
  void EndComparison() override;
  void StepComparison(bool backwards) override;
  CompareView* compareView() const { return compareView_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildView();
  void BuildMenu();
  // The tool windows share the main window's keys for saving, undoing and
  // finding again, and give the keyboard back to the grid (main_window_tools.cpp).
  void WireToolWindows();
  // Runs a command of the menu or its keys, wherever they were pressed.
  void RunCommand(int commandId);
  QAction* AddCommand(QMenu* menu, const QString& text, int commandId);
  void AddShortcut(const QKeySequence& keys, int commandId);
  void FillRecentMenu();
  void OpenRecent(const QString& path);
  void ShowContextMenu(const QPoint& at);
  void SortByHeader(int column);
  // A note on why the cell of the view takes no typing.
  void SayWhyReadOnly(const QModelIndex& viewCell);
  QModelIndex ViewIndex(int column, int row) const;
  void RememberColumnWidth(int column, int width);
  void ShowFirstCell();
  void ApplyColumnWidths();
  void ApplyOuterStartSize();
  void PushSelectionToView();
  void PullSelectionFromView();
  void UpdateStatus();
  // The count of the cell being typed in, in the status bar (main_window_typing.cpp).
  void WireTyping();
  void ShowTypingCount(int column, int characters);
  // Misspelt words underlined, their corrections in the context menu
  // (main_window_spelling.cpp).
  void WireSpelling();
  SpellingCache* SpellingOf(int column);
  void AddSpellingSuggestions(QMenu& menu, const QPoint& at);
  void TableLaidOut();
  // GridViewport
  int TopRow() const override;
  void ScrollRowToTop(int row) override;

  Grid& grid_;
  Editor* editor_ = nullptr;
  GridModel* model_;
  GridFilterModel* filter_;
  GridView* view_;
  FilterBar* filterBar_;
  ChangeNotice* changeNotice_;  // another program changed the table's file
  CompareView* compareView_;    // shown in place of the view while comparing
  CellDelegate* delegate_;
  QLabel* statusText_;
  QLabel* typingCount_;
  std::unique_ptr<SpellChecker> spellChecker_;
  std::unique_ptr<SpellingCache> spelling_;
  bool spellingAsked_ = false;   // the dictionaries were asked for
  bool spellingChosen_ = false;  // a checker, or none, is set: nothing more is loaded
  QMenu* recentMenu_ = nullptr;
  std::unique_ptr<SearchWindow> searchWindow_;
  std::unique_ptr<ProgressWindow> progressWindow_;
  std::unique_ptr<FindReplaceWindow> findReplace_;
  GuideWindow* guide_ = nullptr;  // made on the first F1; a window of its own
  std::map<int, QAction*> actions_;
  QPersistentModelIndex cellBeforeHeaderClick_;  // in the Grid's model
  int sortColumn_ = -1;
  Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
  bool syncingSelection_ = false;
  bool outerSizeApplied_ = false;
  bool applyingWidths_ = false;
  bool commandFromTool_ = false;  // the command running was started in "Найти и заменить"
};

}  // namespace orvanel
