#pragma once
// The editor's commands and their dispatch by command id. The windows are
// reached through MainWindowPort, the dialogs through Dialogs; both are
// implemented by the Qt layer and by test fakes.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "L_view.h"
#include "edit_history.h"
#include "grid_commands.h"
#include "osdialog.h"
#include "preloaded_table.h"
#include "table_compare.h"
#include "tables/file_kind.h"
#include "text_match.h"
#include "translation_files.h"
#include "user_error.h"

namespace orvanel {

enum CommandId : int {
  kFindButton = 5,
  kOpenCommand = 101,
  kSaveCommand = 102,
  kChooseColourCommand = 103,
  kExitCommand = 104,
  kFindCommand = 105,
  kAboutCommand = 106,
  kAddRowCommand = 107,
  kSyncTitlesCommand = 108,
  kExportCommand = 109,
  kImportCommand = 110,
  // The Edit menu, and the search commands beside "Найти".
  kUndoCommand = 111,
  kRedoCommand = 112,
  kCopyCommand = 113,
  kPasteCommand = 114,
  kClearCommand = 115,
  kInsertRowCommand = 116,
  kDeleteRowsCommand = 117,
  kFindNextCommand = 118,
  kFindReplaceCommand = 119,
  kFilterCommand = 120,
  kCutCommand = 121,
  kGoToRowCommand = 122,
  kNewTableCommand = 123,
  // Ctrl+S: saves to the table's own file without a dialog.
  kQuickSaveCommand = 124,
  // "Выбрать цвет" of the Edit menu: the colour of every selected row.
  kColourSelectionCommand = 125,
  // The pop-up of the files opened or saved last; no command of its own.
  kRecentFilesMenu = 130,
  // The translators' items of "Файл": PO out and in, and the comparison.
  kExportTranslationCommand = 131,
  kImportTranslationCommand = 132,
  kCompareCommand = 133,
  kEndCompareCommand = 134,
  kNextDifferenceCommand = 135,
  kPreviousDifferenceCommand = 136,
  // The pop-up "Язык" of the Edit menu; no command of its own.
  kLanguageMenu = 137,
};

// The commands that read or change the cells: greyed until a table is open.
constexpr int kTableCommands[] = {kCopyCommand,   kFindNextCommand, kFindReplaceCommand,
                                  kFilterCommand, kGoToRowCommand,  kPasteCommand,
                                  kClearCommand,  kCutCommand,      kQuickSaveCommand};

// The commands that need an open table, greyed at start and on every Open.
constexpr int kFileCommands[] = {kSaveCommand,
                                 kChooseColourCommand,
                                 kAddRowCommand,
                                 kSyncTitlesCommand,
                                 kExportCommand,
                                 kImportCommand,
                                 kCompareCommand,
                                 kExportTranslationCommand,
                                 kImportTranslationCommand};
// The commands of a comparison on screen: greyed but while one is shown.
constexpr int kComparisonCommands[] = {kEndCompareCommand, kNextDifferenceCommand,
                                       kPreviousDifferenceCommand};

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
  virtual void ShowSearchWindow() = 0;
  virtual void HideSearchWindow() = 0;
  // The search box's text, UTF-8.
  virtual std::string SearchText() = 0;
  virtual void ShowAboutBox() = 0;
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
  // A text the user types in answer to a question; nothing when cancelled.
  virtual std::optional<std::string> AskText(const std::string& question) {
    (void)question;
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

// A sheet that the synchronisation cannot read; shown as MessageKind::ReadError.
class SheetReadError : public UserError {
 public:
  using UserError::UserError;
};

// The spreadsheet commands, implemented over the workbook backends. The
// editor asks for the paths; a workbook's format follows the path's
// extension (.xlsx, .csv; .xls for any other).
class SheetCommands {
 public:
  virtual ~SheetCommands() = default;
  // Writes rows 0 to RowCount() - 2, columns 0 to the kind's last, as the
  // first sheet of a new workbook at path.
  virtual void ExportToSpreadsheet(const Grid& grid, const FileKind& kind, const std::string& path,
                                   Progress& progress) = 0;
  // The new NPC titles (column 3) that the workbook at path gives; the
  // editor makes them as one undoable edit. Throws SheetReadError.
  virtual std::vector<CellChange> SyncNpcTitles(const Grid& grid, const std::string& path,
                                                Progress& progress) = 0;
  // Lays table out as kind and fills it from the workbook at path, one
  // sheet row per row, ending with the blank row. Throws UserError naming
  // the sheet row and column of a cell that the kind cannot take.
  virtual void ImportTable(const std::string& path, const FileKind& kind, Grid& table,
                           Progress& progress) = 0;
  // The filters the spreadsheet dialogs offer, one for each format.
  virtual FileFilters Filters() const = 0;
};

// What "Найти и заменить" looks for. Texts are UTF-8.
struct FindRequest {
  std::string text;
  bool matchCase = false;
  bool allColumns = false;  // every visible column, else the first five
  bool up = false;
};

class Editor {
 public:
  Editor(Grid& grid, MainWindowPort& window, Dialogs& dialogs);

  // Greys the file commands and sets the title: the state at start-up.
  void Start();
  // Runs a command. A failure that escapes it is shown in a message box and
  // the editor goes on.
  void Dispatch(int commandId);
  // Opens the table at path as the Open command does after its dialog.
  void OpenFile(const std::string& path);
  // Opens the table preloaded has loaded, as OpenFile its path would; when
  // it loaded nothing, opens the path.
  void OpenPreloaded(PreloadedTable& preloaded);
  // Whether the program may end now, after asking about unsaved changes.
  bool MayClose();

  // The base name of the file the table came from or was last saved to.
  const std::string& CurrentFileName() const { return currentFileName_; }
  int LastColumn() const { return lastColumn_; }
  const FileKind* CurrentKind() const { return currentKind_; }
  // Whether the open table can be changed at all (a table of a kind that is
  // read only cannot).
  bool IsEditable() const { return currentKind_ && currentKind_->CanSave(); }
  bool IsModified() const { return !history_.IsClean(); }
  // The user's edit of one cell: made, recorded for undo, and marked in the
  // title. A text equal to the cell's is no edit. Text typed into the blank
  // last row of a kind that takes new records adds a row for it.
  void EditCell(int column, int row, const std::string& text);
  // Several cells changed as one edit; changes that change nothing are left out.
  void EditCells(const std::vector<CellChange>& changes);
  // The spreadsheet commands; without them Export, Synchronise and Import do nothing.
  void SetSheetCommands(SheetCommands* sheets) { sheets_ = sheets; }
  // The PO files; without them the translation commands do nothing.
  void SetTranslationFiles(TranslationFiles* translations) { translations_ = translations; }
  void Undo();
  void Redo();
  bool CanUndo() const { return history_.CanUndo(); }
  bool CanRedo() const { return history_.CanRedo(); }

  // Why a cell typed, pasted or replaced cannot be saved (the kind's own
  // rule, in Russian); empty when it can or was not changed since the Open.
  std::string CellProblem(int column, int row) const;

  // Find and replace over the rows the view shows, in its order, and the
  // visible columns. Each returns the note for the window's status line.
  std::string FindCellCommand(const FindRequest& request);
  std::string ReplaceCommand(const FindRequest& request, const std::string& replacement);
  std::string ReplaceAllCommand(const FindRequest& request, const std::string& replacement);

 private:
  void Run(int commandId);
  // Runs work; a failure that escapes it is shown, about subject when given.
  void Guarded(const std::function<void()>& work, const std::string& subject = {});
  void Open();
  void OpenPath(const std::string& path);
  // Shows a table just loaded from path.
  void ShowOpened(const std::string& path, const FileKind& kind, Grid& loaded, const ReadStats& stats);
  bool Save();
  bool QuickSave();
  // Asks once whether a table whose file did not fit its kind is to be saved.
  bool ConfirmMisfit();
  bool SaveTo(const std::string& target);
  void NewTable();
  void AddRow();
  void FindNext();
  void PickRowColour();
  void ExportToSpreadsheet();
  void SyncNpcTitles();
  void ImportFromSpreadsheet();
  // The translators' commands (editor_translation.cpp).
  void ExportTranslation();
  void ImportTranslation();
  void CompareWithFile();
  void EndComparison();
  void GoToRow();
  // The Edit menu's cell commands, on the cells the view shows selected.
  CellBlock SelectionBlock() const;
  std::vector<int> SelectedShownRows() const;
  std::vector<int> ShownRowsFrom(int row) const;
  void Copy();
  void Cut();
  void Paste();
  // The rows a paste of count text rows fills from row from on, as shown.
  std::vector<int> PasteRows(int from, std::size_t count) const;
  void Clear();
  // Row commands of the kinds that take new records; both undoable. The
  // blank last row is never removed.
  void DeleteRows(const std::vector<int>& rows);
  void InsertRowAbove(int row);
  // Adds count blank rows at the end, then makes the changes that
  // makeChanges gives, as one undoable step.
  void AppendRowsWith(int count, const std::function<std::vector<CellChange>()>& makeChanges);
  void GreyFileCommands();
  void EnableKindCommands(const FileKind& kind);
  void UpdateTitle();
  const FileKind& KindToOpen(const std::string& path);
  void Apply(GridEdit& edit, bool forward);
  // Asks about unsaved changes; false when the user cancels.
  bool ResolveUnsavedChanges();
  // Judges the cells of edit anew, or forgets every mark when rows moved.
  void CheckCells(const CellEdits& cells);
  void ForgetMarks();

  Grid& grid_;
  MainWindowPort& window_;
  Dialogs& dialogs_;
  std::string currentFileName_;
  std::string currentPath_;  // where Ctrl+S writes; empty for a new table
  int lastColumn_ = -1;
  const FileKind* currentKind_ = nullptr;
  // The notice of the table's reading while its save is yet to be confirmed.
  std::string unconfirmedMisfit_;
  EditHistory history_;
  SheetCommands* sheets_ = nullptr;
  TranslationFiles* translations_ = nullptr;
  std::map<std::pair<int, int>, std::string> problems_;  // column and row: why it cannot be saved
};

// The open dialog's filter, which lists the nine file names.
FileFilter OpenFilter();
FileFilter SaveFilter();

}  // namespace orvanel
