#pragma once
// The port through which the editor's commands reach the windows: what it
// asks of them and tells them. The Qt layer implements it (platform/
// MainWindow), and so do the tests' fakes.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "L_view.h"
#include "table_compare.h"
#include "tables/cell_table.h"
#include "tables/file_kind.h"
#include "text_match.h"

namespace orvanel {

inline const char kProgramTitle[] = "Orvanel Dat Editor v" ORVANEL_VERSION;

enum class SaveChangesAnswer { Save, Discard, Cancel };
// ReadError is the box of a spreadsheet that cannot be read: the caption
// "Ошибка" and the error icon, where the other kinds carry the program's title.
enum class MessageKind { Information, Error, ReadError };

class MainWindowPort {
 public:
  virtual ~MainWindowPort() = default;
  virtual void SetTitle(const std::string& utf8) = 0;
  virtual void SetCommandEnabled(int commandId, bool enabled) = 0;
  virtual void ShowMessage(const std::string& utf8, MessageKind kind) = 0;
  virtual SaveChangesAnswer AskToSaveChanges() = 0;
  // Whether an existing file that the dialog did not ask about may be replaced.
  virtual bool ConfirmReplace(const std::string& path) = 0;
  // Writes an in-place edit in progress into its cell.
  virtual void CommitPendingEdit() = 0;
  // Selects the cell alone and scrolls it into view, where the view shows it.
  virtual void FocusCell(int column, int row) = 0;
  // The same for a cell the user must see: a filter hiding it is cleared.
  virtual void RevealCell(int column, int row) { FocusCell(column, row); }
  // Selects these cells alone (Grid columns and rows, in the view's order),
  // the first of them current and scrolled into view.
  virtual void SelectCells(const std::vector<CellPos>& cells) {
    if (!cells.empty()) FocusCell(cells.front().column, cells.front().row);
  }
  virtual void ShowSearchWindow() = 0;
  virtual void HideSearchWindow() = 0;
  // The search box's text, UTF-8.
  virtual std::string SearchText() = 0;
  virtual void ShowAboutBox() = 0;
  // Shows the user's guide in a window of its own, which keeps the keyboard.
  virtual void ShowGuide() {}
  // Closes the main window, which asks MayClose() first.
  virtual void CloseWindow() = 0;
  virtual Progress& progress() = 0;
  // Selects the cell, scrolls to it and opens the in-place editor on it.
  virtual void StartEditing(int column, int row) { FocusCell(column, row); }
  // Which of kindNames a file whose name is no known kind is to be read as;
  // nothing when the user declines, and the file is refused. fits marks the
  // kinds whose reading fits the file; preselected is offered first.
  virtual std::optional<std::string> ChooseKind(const std::string& fileName,
                                                const std::vector<std::string>& kindNames,
                                                const std::vector<bool>& fits, std::size_t preselected) {
    (void)fileName;
    (void)kindNames;
    (void)fits;
    (void)preselected;
    return std::nullopt;
  }
  // Whether to save a table whose file did not fit its kind when it was
  // read; notice says how. Asked once, before the table's first save.
  virtual bool ConfirmSaveDespite(const std::string& notice) {
    (void)notice;
    return false;
  }
  // Whether to write over the table's file, which another program changed
  // since the table was read from it or saved to it; no unless the user says so.
  virtual bool ConfirmOverwriteChange(const std::string& path) {
    (void)path;
    return false;
  }
  // The file the open table came from or was last saved to, to be watched
  // for changes by other programs (empty: none); when it may have changed,
  // the window calls Editor::CheckFileOnDisk.
  virtual void WatchFile(const std::string& path) { (void)path; }
  // The notice that another program changed the table's file at path, with
  // the offer to read it again (kReloadCommand), until HideFileChanged.
  virtual void ShowFileChanged(const std::string& path) { (void)path; }
  virtual void HideFileChanged() {}
  // Told after a table was read from path or saved to it.
  virtual void TableOpened(const std::string& path) { (void)path; }
  virtual void TableSaved(const std::string& path) { (void)path; }

  // What the view shows, in Grid rows and columns.
  // The cell under the view's cursor; {-1, -1} for none.
  virtual CellPos CurrentCell() const { return {}; }
  // The selected cells the view shows; empty when none is selected.
  virtual std::vector<CellPos> SelectedCells() const { return {}; }
  // The rows the view shows, in the order it shows them; every row when the
  // view is neither filtered nor sorted.
  virtual std::optional<std::vector<int>> ShownRows() const { return std::nullopt; }
  virtual std::string ClipboardText() { return {}; }
  virtual void SetClipboardText(const std::string& utf8) { (void)utf8; }
  virtual void ShowFindReplace() {}
  virtual void ShowFilter() {}
  // A text the user types in answer to a question, in a box titled title;
  // nothing when cancelled.
  virtual std::optional<std::string> AskText(const std::string& title, const std::string& question) {
    (void)title, (void)question;
    return std::nullopt;
  }
  // Which of kindNames a new table is to be; nothing when cancelled.
  virtual std::optional<std::string> ChooseNewKind(const std::vector<std::string>& kindNames) {
    (void)kindNames;
    return std::nullopt;
  }
  // A short note beside the grid (the status bar), UTF-8.
  virtual void ShowNote(const std::string& utf8) { (void)utf8; }
  // The keyboard goes back to the grid once a command has run.
  virtual void FocusGrid() {}
  // The marks of cells not fit to be saved changed in rows first to last
  // (see Editor::CellProblem).
  virtual void CellMarksChanged(int firstRow, int lastRow) {
    (void)firstRow;
    (void)lastRow;
  }
  // Shows, in place of the grid and until EndComparison, open (a copy of
  // the table) compared with other, the table read from otherPath.
  virtual void ShowComparison(const FileKind& kind, std::unique_ptr<Grid> open, std::unique_ptr<Grid> other,
                              TableComparison comparison, const std::string& otherPath) {
    (void)kind, (void)open, (void)other, (void)comparison, (void)otherPath;
  }
  // Returns to the plain grid; nothing when no comparison is shown.
  virtual void EndComparison() {}
  // Goes to the comparison's next difference (the previous one when backwards).
  virtual void StepComparison(bool backwards) { (void)backwards; }
};

}  // namespace orvanel
