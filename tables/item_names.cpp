#include "item_names.h"

#include "cell_forms.h"
#include "ui_text.h"

namespace orvanel {
namespace {

using namespace item_name_column;

}  // namespace

ReadStats ReadItemNames(const LoadBuffer& data, CellTable& grid, Progress& progress) {
  ReadStats stats;
  const RecordsRead records =
      ReadRecords(data, grid, progress, 4, EndRule::AtOrBeforeEndBound, [&](std::uint64_t r, int& row) {
        grid.SetCellText(kId, row, FormatDecimalDword(data.Dword(r)));
        Utf16Field name = ReadUtf16Text(data, r + 4, stats.textsEndedAtZero);
        Utf16Field addName = ReadUtf16Text(data, name.next, stats.textsEndedAtZero);
        TextSpan description = ReadTextSpan(data, addName.next, LengthPrefix::CompactString);
        grid.SetCellText(kName, row, name.text);
        grid.SetCellText(kAddName, row, addName.text);
        grid.SetCellText(kDescription, row, description.text);
        grid.SetCellText(kPopup, row, FormatHexDword(data.Dword(description.next)));
        return description.next + 4;
      });
  NoteFrame(data, records, stats);
  return stats;
}

void WriteItemNames(const CellTable& grid, Progress& progress, ByteSink& sink) {
  WriteRecords(grid, progress, sink, [&](int row, RecordBuffer& out) {
    RowCells cells(grid, row);
    out.PutDword(cells.DecimalDword(kId));
    out.PutUtf16Text(cells.Text(kName));
    out.PutUtf16Text(cells.Text(kAddName));
    out.PutCompactString(cells.CompactText(kDescription));
    out.PutDword(cells.HexDword(kPopup));
    // The last row this record used; WriteRecords goes on with the row after it.
    return row;
  });
}

const FileKind& ItemNamesKind() {
  static const FileKind instance = [] {
    FileKind kind;
    kind.fileName = "itemname-e.dat";
    kind.columns = {
        {"Id", 50, "id", CellForm::DecimalDword},
        {TrNoop("Название"), 150, "name", CellForm::Utf16Text},
        {"add_name", 80, "add_name", CellForm::Utf16Text},
        {TrNoop("Описание"), 600, "description", CellForm::CompactText},
        {"popup", 60, "popup", CellForm::HexDword},
    };
    kind.read = ReadItemNames;
    kind.write = WriteItemNames;
    kind.textColumns = {kName, kAddName, kDescription};
    kind.keyColumns = {kId};
    return kind;
  }();
  return instance;
}

}  // namespace orvanel
