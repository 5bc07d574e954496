#include "npc_names.h"

#include "cell_forms.h"
#include "ui_text.h"

namespace orvanel {
namespace {

using namespace npc_column;

}  // namespace

ReadStats ReadNpcNames(const LoadBuffer& data, CellTable& grid, Progress& progress) {
  ReadStats stats;
  const RecordsRead records =
      ReadRecords(data, grid, progress, 4, EndRule::AtOrBeforeEndBound, [&](std::uint64_t r, int& row) {
        grid.SetCellText(kId, row, FormatDecimalDword(data.Dword(r)));
        TextSpan name = ReadTextSpan(data, r + 4, LengthPrefix::LenString);
        TextSpan title = ReadTextSpan(data, name.next, LengthPrefix::LenString);
        grid.SetCellText(kName, row, name.text);
        grid.SetCellText(kTitle, row, title.text);
        // The colour follows the title directly, so its offset comes from the title's end, and the
        // record ends 4 bytes later.
        grid.SetCellText(kColour, row, FormatHexDword(data.Dword(title.next)));
        return title.next + 4;
      });
  NoteFrame(data, records, stats);
  return stats;
}

void WriteNpcNames(const CellTable& grid, Progress& progress, ByteSink& sink) {
  WriteRecords(grid, progress, sink, [&](int row, RecordBuffer& out) {
    RowCells cells(grid, row);
    out.PutDword(cells.DecimalDword(kId));
    out.PutLenString(cells.LenText(kName));
    out.PutLenString(cells.LenText(kTitle));
    // Parsed as hex because the reader shows it so; a decimal reading would turn 10, meaning
    // sixteen, into ten.
    out.PutDword(cells.HexDword(kColour));
    return row;
  });
}

const FileKind& NpcNamesKind() {
  static const FileKind instance = [] {
    FileKind kind;
    kind.fileName = "npcname-e.dat";
    kind.columns = {
        {"Id", 50, "id", CellForm::DecimalDword},
        {TrNoop("Название"), 250, "name", CellForm::LenText},
        {TrNoop("Цвет"), 70, "colour", CellForm::HexDword},
        {TrNoop("Ник"), 160, "title", CellForm::LenText},
    };
    kind.canChooseColour = true;
    kind.colourColumn = kColour;
    kind.canSyncTitles = true;
    kind.read = ReadNpcNames;
    kind.write = WriteNpcNames;
    kind.textColumns = {kName, kTitle};
    kind.keyColumns = {kId};
    return kind;
  }();
  return instance;
}

}  // namespace orvanel
