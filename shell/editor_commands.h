#pragma once
// The editor's commands: their ids, and the one table (Editor::Commands())
// that gives each its handler, what it needs to be enabled and whether the
// keyboard stays where it is after it. The menu's texts, order and keys are
// the window's (platform/MainWindow::BuildMenu).

#include <vector>

namespace orvanel {

class Editor;

enum CommandId : int {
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
  // Reads the table's file again, after another program changed it.
  kReloadCommand = 126,
  // The translators' items of "Файл": PO out and in, and the comparison.
  kExportTranslationCommand = 131,
  kImportTranslationCommand = 132,
  kCompareCommand = 133,
  kEndCompareCommand = 134,
  kNextDifferenceCommand = 135,
  kPreviousDifferenceCommand = 136,
  // "Справка" → «Руководство» (F1): the user's guide.
  kGuideCommand = 140,
};

// The search window's button, a control rather than a menu item; the
// window dispatches its click like a command.
constexpr int kFindButton = 5;

// What a command needs to be enabled, as bits: every bit of a command's
// needs must be met, or its menu item and keys are greyed. Each need but
// kNeedsUndo, kNeedsRedo, kNeedsComparison and kNeedsGridShown includes an
// open table.
enum CommandNeeds : unsigned {
  kNeedsNothing = 0,
  kNeedsTable = 1U << 0,       // any open table
  kNeedsSavable = 1U << 1,     // a table of a kind that can be saved (and so changed)
  kNeedsNewRows = 1U << 2,     // a kind that takes new records
  kNeedsColours = 1U << 3,     // a kind with a colour column
  kNeedsTitles = 1U << 4,      // a kind whose titles a sheet fills (NPC names)
  kNeedsTexts = 1U << 5,       // a kind with text columns to translate
  kNeedsComparison = 1U << 6,  // a comparison on screen
  kNeedsUndo = 1U << 7,        // an edit to undo
  kNeedsRedo = 1U << 8,        // an undone edit to redo
  // The table's own grid on screen, not a comparison: the commands that
  // work on the grid's cells and rows, which a comparison hides (they would
  // change or copy cells the user does not see).
  kNeedsGridShown = 1U << 9,
};

// How the commands are sorted into the lists below.
enum class CommandGroup {
  kOther,
  // The file-dependent items of "Файл": the old program's five and the
  // additions beside them that choose a file (import, compare, PO).
  kFile,
};

// One row of the command table.
struct EditorCommand {
  int id;
  void (*run)(Editor& editor);
  unsigned needs;  // CommandNeeds
  // The command opens a window to type in, which keeps the keyboard;
  // after any other the keys go back to the grid.
  bool keepsKeyboard = false;
  CommandGroup group = CommandGroup::kOther;
};

// The row of the command id, or nullptr for an id of no command.
const EditorCommand* FindEditorCommand(int commandId);

// The ids of a list of commands drawn from the table, in the table's order;
// a constant that ranged over is the list.
class CommandList {
 public:
  enum class Which { kFile, kTable, kComparison };
  constexpr explicit CommandList(Which which) : which_(which) {}
  const std::vector<int>& Ids() const;
  std::vector<int>::const_iterator begin() const { return Ids().begin(); }
  std::vector<int>::const_iterator end() const { return Ids().end(); }

 private:
  Which which_;
};

// The file-dependent items of "Файл", greyed at start and on every Open.
inline constexpr CommandList kFileCommands{CommandList::Which::kFile};
// The other commands that every open table enables (those that change the
// cells, every table that can be saved): the commands on the cells, Ctrl+S.
inline constexpr CommandList kTableCommands{CommandList::Which::kTable};
// The commands of a comparison on screen: greyed but while one is shown.
inline constexpr CommandList kComparisonCommands{CommandList::Which::kComparison};

}  // namespace orvanel
