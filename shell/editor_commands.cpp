// The table of the editor's commands and the lookups over it: how a
// command runs, when it is enabled, and where the keyboard goes after it.

#include <algorithm>

#include "Editor.h"

namespace orvanel {
namespace {

constexpr unsigned kSavable = kNeedsTable | kNeedsSavable;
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
      {kChooseColourCommand, [](Editor& e) { e.PickRowColour(); }, kSavable | kNeedsColours, false, kFile},
      {kAddRowCommand, [](Editor& e) { e.AddRow(); }, kSavable | kNeedsNewRows, false, kFile},
      {kSyncTitlesCommand, [](Editor& e) { e.SyncNpcTitles(); }, kSavable | kNeedsTitles, false, kFile},
      {kExportCommand, [](Editor& e) { e.ExportToSpreadsheet(); }, kNeedsTable, false, kFile},
      {kImportCommand, [](Editor& e) { e.ImportFromSpreadsheet(); }, kSavable, false, kFile},
      {kCompareCommand, [](Editor& e) { e.CompareWithFile(); }, kNeedsTable, false, kFile},
      {kExportTranslationCommand, [](Editor& e) { e.ExportTranslation(); }, kNeedsTable | kNeedsTexts, false,
       kFile},
      {kImportTranslationCommand, [](Editor& e) { e.ImportTranslation(); }, kSavable | kNeedsTexts, false,
       kFile},
      {kQuickSaveCommand, [](Editor& e) { e.QuickSave(); }, kSavable},
      {kEndCompareCommand, [](Editor& e) { e.EndComparison(); }, kNeedsComparison},
      {kNextDifferenceCommand, [](Editor& e) { e.window_.StepComparison(false); }, kNeedsComparison},
      {kPreviousDifferenceCommand, [](Editor& e) { e.window_.StepComparison(true); }, kNeedsComparison},
      {kExitCommand, [](Editor& e) { e.window_.CloseWindow(); }, kNeedsNothing},
      {kUndoCommand, [](Editor& e) { e.Undo(); }, kNeedsUndo},
      {kRedoCommand, [](Editor& e) { e.Redo(); }, kNeedsRedo},
      {kCutCommand, [](Editor& e) { e.Cut(); }, kSavable},
      {kCopyCommand, [](Editor& e) { e.Copy(); }, kNeedsTable},
      {kPasteCommand, [](Editor& e) { e.Paste(); }, kSavable},
      {kClearCommand, [](Editor& e) { e.Clear(); }, kSavable},
      {kInsertRowCommand, [](Editor& e) { e.InsertRowAtCursor(); }, kSavable | kNeedsNewRows},
      {kDeleteRowsCommand, [](Editor& e) { e.DeleteSelectedRows(); }, kSavable | kNeedsNewRows},
      {kColourSelectionCommand, [](Editor& e) { e.PickRowColour(); }, kSavable | kNeedsColours},
      {kGoToRowCommand, [](Editor& e) { e.GoToRow(); }, kNeedsTable},
      {kFindCommand, [](Editor& e) { e.window_.ShowSearchWindow(); }, kNeedsNothing, kKeepsKeyboard},
      {kFindButton, [](Editor& e) { e.FindAndHideSearch(); }, kNeedsNothing},
      {kFindNextCommand, [](Editor& e) { e.FindNext(); }, kNeedsTable},
      {kFindReplaceCommand, [](Editor& e) { e.ShowFindReplace(); }, kNeedsTable, kKeepsKeyboard},
      {kFilterCommand, [](Editor& e) { e.ShowFilter(); }, kNeedsTable, kKeepsKeyboard},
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
           (command.needs & ~kSavable) == 0;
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
    if (command) command->run(*this);
  });
  // The keys go on working on the grid, except where a command opened a
  // window to type in.
  if (!command || !command->keepsKeyboard) window_.FocusGrid();
}

bool Editor::NeedsMet(unsigned needs) const {
  if ((needs & kNeedsUndo) && !history_.CanUndo()) return false;
  if ((needs & kNeedsRedo) && !history_.CanRedo()) return false;
  if ((needs & kNeedsComparison) && !comparing_) return false;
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
