#pragma once
// The editor's commands and their dispatch by command id. The windows are
// reached through MainWindowPort, the dialogs through Dialogs; both are
// implemented by the Qt layer and by test fakes.

#include <optional>
#include <string>
#include <vector>

#include "L_view.h"
#include "edit_history.h"
#include "osdialog.h"
#include "tables/file_kind.h"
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
};

// The commands that need an open table, greyed at start and on every Open.
constexpr int kFileCommands[] = {kSaveCommand,       kChooseColourCommand, kAddRowCommand,
                                 kSyncTitlesCommand, kExportCommand,       kImportCommand};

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
  // Selects the cell and scrolls it into view.
  virtual void FocusCell(int column, int row) = 0;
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
  // Told after a table was read from path.
  virtual void TableOpened(const std::string& path) { (void)path; }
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
  // Whether the program may end now, after asking about unsaved changes.
  bool MayClose();

  const std::string& CurrentFileName() const { return currentFileName_; }
  int LastColumn() const { return lastColumn_; }
  const FileKind* CurrentKind() const { return currentKind_; }
  bool IsModified() const { return !history_.IsClean(); }
  // The user's edit of one cell: made, recorded for undo, and marked in the
  // title. A text equal to the cell's is no edit.
  void EditCell(int column, int row, const std::string& text);
  // Several cells changed as one edit; changes that change nothing are left out.
  void EditCells(const std::vector<CellChange>& changes);
  // The spreadsheet commands; without them Export, Synchronise and Import do nothing.
  void SetSheetCommands(SheetCommands* sheets) { sheets_ = sheets; }
  void Undo();
  void Redo();
  bool CanUndo() const { return history_.CanUndo(); }
  bool CanRedo() const { return history_.CanRedo(); }
  // Row commands of the kinds that take new records; both undoable. The
  // blank last row is never removed.
  void DeleteRows(const std::vector<int>& rows);
  void InsertRowAbove(int row);

 private:
  void Run(int commandId);
  void Open();
  void OpenPath(const std::string& path);
  bool Save();
  void AddRow();
  void FindNext();
  void PickRowColour();
  void ExportToSpreadsheet();
  void SyncNpcTitles();
  void ImportFromSpreadsheet();
  void GreyFileCommands();
  void EnableKindCommands(const FileKind& kind);
  void UpdateTitle();
  const FileKind& KindToOpen(const std::string& path);
  void Apply(const GridEdit& edit, bool forward);
  // Asks about unsaved changes; false when the user cancels.
  bool ResolveUnsavedChanges();

  Grid& grid_;
  MainWindowPort& window_;
  Dialogs& dialogs_;
  std::string currentFileName_;
  int lastColumn_ = -1;
  const FileKind* currentKind_ = nullptr;
  // The notice of the table's reading while its save is yet to be confirmed.
  std::string unconfirmedMisfit_;
  EditHistory history_;
  SheetCommands* sheets_ = nullptr;
};

// The open dialog's filter, which lists the nine file names.
FileFilter OpenFilter();
FileFilter SaveFilter();

}  // namespace orvanel
