#pragma once
// The editor: its commands (the table of them in editor_commands.h) and
// their dispatch by command id. The windows are reached through
// MainWindowPort, the dialogs through Dialogs, the spreadsheets through
// SheetCommands; the Qt layer and the tests' fakes implement them.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "L_view.h"
#include "edit_history.h"
#include "editor_commands.h"
#include "file_identity.h"
#include "grid_commands.h"
#include "main_window_port.h"
#include "osdialog.h"
#include "preloaded_table.h"
#include "spreadsheet_port.h"
#include "table_compare.h"
#include "tables/file_kind.h"
#include "text_match.h"
#include "translation_files.h"
#include "user_error.h"

namespace orvanel {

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
  // Every command, one row each (editor_commands.cpp).
  static const std::vector<EditorCommand>& Commands();
  // Whether a command of these needs (CommandNeeds) may run now.
  bool NeedsMet(unsigned needs) const;
  // Opens the table at path as the Open command does after its dialog.
  void OpenFile(const std::string& path);
  // Opens the table preloaded has loaded, as OpenFile its path would; when
  // it loaded nothing, opens the path.
  void OpenPreloaded(PreloadedTable& preloaded);
  // Whether the program may end now, after asking about unsaved changes.
  bool MayClose();
  // Looks whether another program changed the table's file since it was
  // read or saved, and if so shows the notice that offers to read it again
  // (once for each change). While a command runs, it looks once that ends.
  void CheckFileOnDisk();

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
  // Selects every matching cell ("Найти все").
  std::string FindAllCommand(const FindRequest& request);
  std::string ReplaceCommand(const FindRequest& request, const std::string& replacement);
  std::string ReplaceAllCommand(const FindRequest& request, const std::string& replacement);

 private:
  void Run(int commandId);
  // Runs work; a failure that escapes it is shown, about subject when given.
  void Guarded(const std::function<void()>& work, const std::string& subject = {});
  void Open();
  void OpenPath(const std::string& path);
  // Shows a table just loaded from path, whose file had identity before
  // the load.
  void ShowOpened(const std::string& path, const FileKind& kind, Grid& loaded, const ReadStats& stats,
                  const std::optional<FileIdentity>& identity);
  // Loads path as kind and shows it.
  void LoadAndShow(const std::string& path, const FileKind& kind);
  // Reads the table's file again, as the kind it was read as.
  void ReloadFile();
  // The table's file: what it is known as now, and the same file changed
  // by another program (asked whether to write over it; false: not saved).
  void KnowFile(const std::string& path, const std::optional<FileIdentity>& identity);
  bool MayWriteOver(const std::string& target);
  bool Save();
  bool QuickSave();
  // Asks once whether a table whose file did not fit its kind is to be saved.
  bool ConfirmMisfit();
  bool SaveTo(const std::string& target);
  // Says in the status bar that the table was not saved to target; false.
  bool NotSaved(const std::string& target);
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
  // Puts the kind's new-record texts (see NewRecordText) into the empty
  // cells of row, as part of edit.
  void FillNewRecord(GridEdit& edit, int row);
  // Adds count blank rows at the end, fills the new records (the former
  // blank last row and the rows added but the last) with their defaults,
  // then makes the changes that makeChanges gives, as one undoable step.
  void AppendRowsWith(int count, const std::function<std::vector<CellChange>()>& makeChanges);
  // Enables and greys the commands whose needs share a bit of which, each
  // as its needs are met.
  void RefreshCommands(unsigned which);
  // Every command's state, for the table now open (or none).
  void RefreshAllCommands();
  // Small handlers of the command table.
  void FindAndHideSearch();
  void InsertRowAtCursor();
  void DeleteSelectedRows();
  void ShowFindReplace();
  void ShowFilter();
  void UpdateTitle();
  const FileKind& KindToOpen(const std::string& path);
  void Apply(GridEdit& edit, bool forward);
  // Asks about unsaved changes; false when the user cancels.
  bool ResolveUnsavedChanges();
  // Judges the cells of edit anew, or forgets every mark when rows moved.
  void CheckCells(const CellEdits& cells);
  // Whether change would change the Grid (and may: not a column shown only).
  bool TakesEffect(const CellChange& change) const;
  // Makes the changes that take effect, each cell's text before them kept
  // in edit; pack deflates the kept texts block by block as they come.
  void AddChanges(GridEdit& edit, const std::vector<CellChange>& changes, bool pack);
  // Judges the cells of edit, compresses a large one and records it.
  void RecordCells(GridEdit edit);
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
  bool comparing_ = false;  // a comparison is shown in place of the grid
  // The table's file as it was when the table was read from it or saved to
  // it; nothing for a new table or a file that could not be looked at.
  std::optional<FileIdentity> fileIdentity_;
  // The change by another program last told of, so that it is told once.
  std::optional<FileIdentity> toldChange_;
  int running_ = 0;            // commands running (one within another's dialog)
  bool checkPending_ = false;  // CheckFileOnDisk was called while one ran
  EditHistory history_;
  SheetCommands* sheets_ = nullptr;
  TranslationFiles* translations_ = nullptr;
  std::map<std::pair<int, int>, std::string> problems_;  // column and row: why it cannot be saved
};

// The open dialog's filter, which lists the nine file names.
FileFilter OpenFilter();
FileFilter SaveFilter();

}  // namespace orvanel
