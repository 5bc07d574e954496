#include "cli.h"
#include "command.h"
#include "exchange/npc_titles.h"
#include "failures.h"
#include "tables/ui_text.h"

namespace orvanel {
namespace {

int RunSyncTitles(Session& session, const Arguments& arguments) {
  const std::string& npcFile = arguments.files[0];
  const std::string& sheet = arguments.files[1];
  for (const std::string& word : arguments.files)
    if (word == "-") throw UsageError(Tr("sync-titles: «-» вместо файла здесь не берётся"));
  const FileKind& kind = session.KindOf(arguments, npcFile);
  const InputFile input = session.OpenInput(npcFile);
  if (!kind.canSyncTitles)
    throw FileFailure(npcFile, Tr("заголовки из таблицы заполняются только в «npcname-e.dat»."));
  Grid grid;
  session.Load(input, kind, grid);
  const std::vector<CellChange> titles =
      AboutFile(sheet, [&] { return SyncTitlesFromWorkbook(grid, sheet, session.progress); });
  for (const CellChange& title : titles) grid.SetCellText(title.column, title.row, title.after);
  session.Save(grid, kind, session.OpenOutput(arguments.files[2], kind.fileName, true));
  return kExitDone;
}

}  // namespace

Command SyncTitlesCommand() {
  Command command;
  command.name = "sync-titles";
  command.synopsis = "NPCFILE SHEET OUT";
  command.summary =
      TrNoop("заполняет заголовки NPC из листа SHEET (как синхронизация в редакторе) и сохраняет в OUT");
  command.details = TrNoop("NPCFILE должен называться npcname-e.dat; сам он не меняется.\n");
  // RunSyncTitles indexes files[0] to files[2] unchecked and relies on this count.
  command.minFiles = command.maxFiles = 3;
  command.run = RunSyncTitles;
  return command;
}

}  // namespace orvanel
