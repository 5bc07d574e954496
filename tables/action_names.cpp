#include "action_names.h"

#include <algorithm>
#include <optional>

#include "cell_forms.h"
#include "ui_text.h"

namespace orvanel {
namespace {

using namespace action_column;

// Offset of the list count within a record; the list values follow it.
constexpr std::uint64_t kCountOffset = 16;

// Whether a cell of column may be filled on row `index` (from 0) of a group
// of `rows` rows. Column 9 only shows a derived value, so it is never refused.
bool CellBelongs(int column, int index, int rows) {
  if (column == kCommandBytes || column == kValue) return true;
  if (column <= kCount) return index == 0;
  return index == rows - 1;
}

// Checks that the rows of the group starting at first carry nothing the
// record does not use, so that a miscounted group or the rows of another
// record are refused instead of being swallowed as list rows.
void CheckGroupCells(const CellTable& grid, int first, int rows, int count) {
  for (int index = 0; index < rows; ++index) {
    RowCells cells(grid, first + index);
    for (int column = 0; column < kColumnCount; ++column) {
      if (cells.Text(column).empty()) continue;
      if (column == kValue && count == 0)
        cells.Fail(column, Tr("при количестве 0 список значений должен быть пуст"));
      if (!CellBelongs(column, index, rows))
        cells.Fail(
            column,
            column <= kCount
                ? Tr("строка продолжает список значений записи выше; это поле стоит на первой строке записи")
                : Tr("в записи из нескольких строк это поле стоит на её последней строке"));
    }
  }
}

// The rows of the RecordGroup that begins at firstRow, as the writer counts
// them; a count that does not parse, or runs past the table, stops at what
// is there, so that every row still belongs to some record.
int RecordGroupRows(const CellTable& grid, int firstRow) {
  const std::optional<std::uint8_t> count = ParseDecimalByte(grid.CellRef(kCount, firstRow));
  const int rows = count && *count > 1 ? *count : 1;
  const int left = grid.RowCount() - 1 - firstRow;
  return std::max(1, std::min(rows, left));
}

}  // namespace

ReadStats ReadActionNames(const LoadBuffer& data, CellTable& grid, Progress& progress) {
  ReadStats stats;
  const RecordsRead records =
      ReadRecords(data, grid, progress, 4, EndRule::AtOrBeforeEndBound, [&](std::uint64_t r, int& row) {
        grid.SetCellText(kId, row, FormatHexDword(data.Dword(r)));
        grid.SetCellText(kNumber, row, FormatDecimalDword(data.Dword(r + 4)));
        grid.SetCellText(kThird, row, FormatHexDword(data.Dword(r + 8)));
        grid.SetCellText(kGroup, row, FormatHexDword(data.Dword(r + 12)));
        const std::uint8_t count = data.At(r + kCountOffset);
        grid.SetCellText(kCount, row, FormatDecimalByte(count));
        std::uint64_t pos = r + kCountOffset + 1;
        for (int i = 0; i < count; ++i, pos += 4) {
          if (i > 0) grid.InsertRow(std::string(), ++row);
          grid.SetCellText(kValue, row, FormatHexDword(data.Dword(pos)));
        }
        TextSpan name = ReadTextSpan(data, pos, LengthPrefix::LenString);
        TextSpan icon = ReadTextSpan(data, name.next, LengthPrefix::LenString);
        TextSpan description = ReadTextSpan(data, icon.next, LengthPrefix::CompactString);
        Utf16Field command = ReadUtf16Text(data, description.next, stats.textsEndedAtZero);
        grid.SetCellText(kName, row, name.text);
        grid.SetCellText(kIcon, row, icon.text);
        grid.SetCellText(kDescription, row, description.text);
        grid.SetCellText(kCommandBytes, row, FormatHexDword(command.byteCount));
        grid.SetCellText(kCommand, row, command.text);
        return command.next;
      });
  NoteFrame(data, records, stats);
  return stats;
}

void WriteActionNames(const CellTable& grid, Progress& progress, ByteSink& sink) {
  WriteRecords(grid, progress, sink, [&](int row, RecordBuffer& out) {
    RowCells first(grid, row);
    const std::uint8_t count = first.DecimalByte(kCount);
    const int rows = count > 1 ? count : 1;
    // The blank last row of the grid never belongs to a record.
    if (row + rows > grid.RowCount() - 1)
      first.Fail(kCount, Tr("значений в списке больше, чем строк до конца таблицы"));
    CheckGroupCells(grid, row, rows, count);

    out.PutDword(first.HexDword(kId));
    out.PutDword(first.DecimalDword(kNumber));
    out.PutDword(first.HexDword(kThird));
    out.PutDword(first.HexDword(kGroup));
    out.PutByte(count);
    for (int i = 0; i < count; ++i) out.PutDword(RowCells(grid, row + i).HexDword(kValue));

    RowCells last(grid, row + rows - 1);
    out.PutLenString(last.LenText(kName));
    out.PutLenString(last.LenText(kIcon));
    out.PutCompactString(last.CompactText(kDescription));
    out.PutUtf16Text(last.Text(kCommand));
    return last.row();
  });
}

const FileKind& ActionNamesKind() {
  static const FileKind instance = [] {
    FileKind kind;
    kind.fileName = "actionname-e.dat";
    kind.columns = {
        {"Id", 60, "id", CellForm::HexDword},
        {"№", 45, "number", CellForm::DecimalDword},
        {"", 70, "third", CellForm::HexDword},
        {TrNoop("группа"), 70, "group", CellForm::HexDword},
        {TrNoop("кол."), 35, "count", CellForm::DecimalByte},
        {"", 70, "value", CellForm::HexDword},
        {TrNoop("название"), 145, "name", CellForm::LenText},
        {TrNoop("иконка"), 90, "icon", CellForm::LenText},
        {TrNoop("описание"), 230, "description", CellForm::CompactText},
        {"", 70, "command_bytes", CellForm::Shown},  // the command's byte count, worked out again on writing
        {TrNoop("команда"), 110, "command", CellForm::Utf16Text},
    };
    kind.read = ReadActionNames;
    kind.write = WriteActionNames;
    // The icon and the command are names the client looks up, not texts.
    kind.textColumns = {kName, kDescription};
    kind.keyColumns = {kId};
    kind.recordRows = RecordGroupRows;
    return kind;
  }();
  return instance;
}

}  // namespace orvanel
