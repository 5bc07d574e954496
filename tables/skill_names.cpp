#include "skill_names.h"

#include "cell_forms.h"
#include "ui_text.h"

namespace orvanel {
namespace {

using namespace skill_name_column;

}  // namespace

ReadStats ReadSkillNames(const LoadBuffer& data, CellTable& grid, Progress& progress) {
  ReadStats stats;
  const RecordsRead records =
      ReadRecords(data, grid, progress, 4, EndRule::AtOrBeforeEndBound, [&](std::uint64_t r, int& row) {
        grid.SetCellText(kId, row, FormatDecimalDword(data.Dword(r)));
        grid.SetCellText(kLevel, row, FormatDecimalDword(data.Dword(r + 4)));
        // The id and the level take 4 bytes each, so the name starts at r + 8.
        const TextSpan name = ReadTextSpan(data, r + 8, LengthPrefix::LenString);
        const TextSpan description = ReadTextSpan(data, name.next, LengthPrefix::CompactString);
        grid.SetCellText(kName, row, name.text);
        grid.SetCellText(kDescription, row, description.text);
        // Nothing follows the description, so its end is the end of the record.
        return description.next;
      });
  NoteFrame(data, records, stats);
  return stats;
}

void WriteSkillNames(const CellTable& grid, Progress& progress, ByteSink& sink) {
  WriteRecords(grid, progress, sink, [&](int row, RecordBuffer& out) {
    RowCells cells(grid, row);
    out.PutDword(cells.DecimalDword(kId));
    out.PutDword(cells.DecimalDword(kLevel));
    out.PutLenString(cells.LenText(kName));
    out.PutCompactString(cells.CompactText(kDescription));
    return row;
  });
}

const FileKind& SkillNamesKind() {
  static const FileKind instance = [] {
    FileKind kind;
    kind.fileName = "skillname-e.dat";
    kind.columns = {
        {"Id", 40, "id", CellForm::DecimalDword},
        {TrNoop("Ур-нь"), 30, "level", CellForm::DecimalDword},
        {TrNoop("Название"), 130, "name", CellForm::LenText},
        {TrNoop("Описание"), 750, "description", CellForm::CompactText},
    };
    kind.canAddRow = true;
    kind.read = ReadSkillNames;
    kind.write = WriteSkillNames;
    kind.textColumns = {kName, kDescription};
    kind.keyColumns = {kId, kLevel};
    return kind;
  }();
  return instance;
}

}  // namespace orvanel
