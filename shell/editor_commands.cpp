// The table of the editor's commands and the lookups over it: how a
// command runs, when it is enabled, and where the keyboard goes after it.

#include <algorithm>

#include "Editor.h"

namespace orvanel {
namespace {

constexpr unsigned kSavable = kNeedsTable | kNeedsSavable;
// A command that changes cells or rows: of a table that can be saved, and
// only while its grid is shown.
constexpr unsigned kChanges = kSavable | kNeedsGridShown;
constexpr bool kKeepsKeyboard = true;
constexpr CommandGroup kFile = CommandGroup::kFile;

// The needs that are met by the kind of the table open.
constexpr unsigned kKindNeeds =
    kNeedsTable | kNeedsSavable | kNeedsNewRows | kNeedsColours | kNeedsTitles | kNeedsTexts;

bool KindMeets(const FileKind& kind, unsigned needs) {
  return !(((needs & kNeedsSavable) && !kind.CanSave()) || ((needs & kNeedsNewRows) && !kind.canAddRow) ||
           ((needs & kNeedsColours) && !kind.canChooseColour) ||
           ((needs & kNeedsTitles) && !kind.canSyncTitles) ||
           ((needs & kNeedsTexts) && kind.textColumns.empty()));
}

}  // namespace

const std::vector<EditorCommand>& Editor::Commands() {
  // The file-dependent items of "Файл" stand in the order they are greyed.
  static const std::vector<EditorCommand> commands = {
      {kOpenCommand, [](Editor& e) { e.Open(); }, kNeedsNothing},
      {kNewTableCommand, [](Editor& e) { e.NewTable(); }, kNeedsNothing},
      {kSaveCommand, [](Editor& e) { e.Save(); }, kSavable, false, kFile},
      {kChooseColourCommand, [](Editor& e) { e.PickRowColour(); }, kChanges | kNeedsColours, false, kFile},
      {kAddRowCommand, [](Editor& e) { e.AddRow(); }, kChanges | kNeedsNewRows, false, kFile},
      {kSyncTitlesCommand, [](Editor& e) { e.SyncNpcTitles(); }, kChanges | kNeedsTitles, false, kFile},
      {kExportCommand, [](Editor& e) { e.ExportToSpreadsheet(); }, kNeedsTable, false, kFile},
      {kImportCommand, [](Editor& e) { e.ImportFromSpreadsheet(); }, kChanges, false, kFile},
      {kCompareCommand, [](Editor& e) { e.CompareWithFile(); }, kNeedsTable, false, kFile},
      {kExportTranslationCommand, [](Editor& e) { e.ExportTranslation(); }, kNeedsTable | kNeedsTexts, false,
       kFile},
      {kImportTranslationCommand, [](Editor& e) { e.ImportTranslation(); }, kChanges | kNeedsTexts, false,
       kFile},
      {kQuickSaveCommand, [](Editor& e) { e.QuickSave(); }, kSavable},
      {kReloadCommand, [](Editor& e) { e.ReloadFile(); }, kNeedsTable},
      {kEndCompareCommand, [](Editor& e) { e.EndComparison(); }, kNeedsComparison},
      {kNextDifferenceCommand, [](Editor& e) { e.window_.StepComparison(false); }, kNeedsComparison},
      {kPreviousDifferenceCommand, [](Editor& e) { e.window_.StepComparison(true); }, kNeedsComparison},
      {kExitCommand, [](Editor& e) { e.window_.CloseWindow(); }, kNeedsNothing},
      {kUndoCommand, [](Editor& e) { e.Undo(); }, kNeedsUndo | kNeedsGridShown},
      {kRedoCommand, [](Editor& e) { e.Redo(); }, kNeedsRedo | kNeedsGridShown},
      {kCutCommand, [](Editor& e) { e.Cut(); }, kChanges},
      {kCopyCommand, [](Editor& e) { e.Copy(); }, kNeedsTable | kNeedsGridShown},
      {kPasteCommand, [](Editor& e) { e.Paste(); }, kChanges},
      {kClearCommand, [](Editor& e) { e.Clear(); }, kChanges},
      {kInsertRowCommand, [](Editor& e) { e.InsertRowAtCursor(); }, kChanges | kNeedsNewRows},
      {kDeleteRowsCommand, [](Editor& e) { e.DeleteSelectedRows(); }, kChanges | kNeedsNewRows},
      {kColourSelectionCommand, [](Editor& e) { e.PickRowColour(); }, kChanges | kNeedsColours},
      {kGoToRowCommand, [](Editor& e) { e.GoToRow(); }, kNeedsTable | kNeedsGridShown},
      {kFindCommand, [](Editor& e) { e.window_.ShowSearchWindow(); }, kNeedsGridShown, kKeepsKeyboard},
      {kFindButton, [](Editor& e) { e.FindAndHideSearch(); }, kNeedsGridShown},
      {kFindNextCommand, [](Editor& e) { e.FindNext(); }, kNeedsTable | kNeedsGridShown},
      {kFindReplaceCommand, [](Editor& e) { e.ShowFindReplace(); }, kNeedsTable | kNeedsGridShown,
       kKeepsKeyboard},
      {kFilterCommand, [](Editor& e) { e.ShowFilter(); }, kNeedsTable | kNeedsGridShown, kKeepsKeyboard},
      {kGuideCommand, [](Editor& e) { e.window_.ShowGuide(); }, kNeedsNothing, kKeepsKeyboard},
      {kAboutCommand, [](Editor& e) { e.window_.ShowAboutBox(); }, kNeedsNothing},
  };
  return commands;
}

const EditorCommand* FindEditorCommand(int commandId) {
  const std::vector<EditorCommand>& commands = Editor::Commands();
  const auto found =
      std::find_if(commands.begin(), commands.end(),
                   [commandId](const EditorCommand& command) { return command.id == commandId; });
  return found == commands.end() ? nullptr : &*found;
}

const std::vector<int>& CommandList::Ids() const {
  static const auto select = [](auto belongs) {
    std::vector<int> ids;
    for (const EditorCommand& command : Editor::Commands())
      if (belongs(command)) ids.push_back(command.id);
    return ids;
  };
  static const std::vector<int> file =
      select([](const EditorCommand& command) { return command.group == CommandGroup::kFile; });
  static const std::vector<int> table = select([](const EditorCommand& command) {
    return command.group != CommandGroup::kFile && (command.needs & kNeedsTable) &&
           (command.needs & ~kChanges) == 0;
  });
  static const std::vector<int> comparison =
      select([](const EditorCommand& command) { return (command.needs & kNeedsComparison) != 0; });
  switch (which_) {
    case Which::kFile:
      return file;
    case Which::kTable:
      return table;
    case Which::kComparison:
      break;
  }
  return comparison;
}

void Editor::Dispatch(int commandId) {
  const EditorCommand* command = FindEditorCommand(commandId);
  Guarded([this, command] {
    // Every command sees the text of an in-place edit in progress.
    window_.CommitPendingEdit();
    // A greyed command does nothing, however it is reached (a key the
    // view handles itself, such as Delete, included).
    if (command && NeedsMet(command->needs)) command->run(*this);
  });
  // The keys go on working on the grid, except where a command opened a
  // window to type in.
  if (!command || !command->keepsKeyboard) window_.FocusGrid();
}

bool Editor::NeedsMet(unsigned needs) const {
  if ((needs & kNeedsUndo) && !history_.CanUndo()) return false;
  if ((needs & kNeedsRedo) && !history_.CanRedo()) return false;
  if ((needs & kNeedsComparison) && !comparing_) return false;
  if ((needs & kNeedsGridShown) && comparing_) return false;
  if ((needs & kKindNeeds) == 0) return true;
  return currentKind_ && KindMeets(*currentKind_, needs);
}

void Editor::RefreshCommands(unsigned which) {
  for (const EditorCommand& command : Commands())
    if (command.needs & which) window_.SetCommandEnabled(command.id, NeedsMet(command.needs));
}

void Editor::RefreshAllCommands() { RefreshCommands(~0U); }

void Editor::FindAndHideSearch() {
  FindNext();
  window_.HideSearchWindow();
}

void Editor::InsertRowAtCursor() { InsertRowAbove(std::max(window_.CurrentCell().row, 0)); }

void Editor::DeleteSelectedRows() { DeleteRows(SelectedShownRows()); }

void Editor::ShowFindReplace() {
  if (currentKind_) window_.ShowFindReplace();
}

void Editor::ShowFilter() {
  if (currentKind_) window_.ShowFilter();
}

}  // namespace orvanel
