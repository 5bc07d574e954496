#include "system_messages.h"

#include <array>
#include <optional>
#include <string_view>

#include "cell_forms.h"
#include "ui_text.h"

namespace orvanel {
namespace {

using namespace system_message_column;

// The message types that have a name. Any other value is shown as its four
// bytes in file order.
struct TypeName {
  std::uint32_t value;
  std::string_view name;
};
constexpr std::array<TypeName, 7> kTypeNames{{
    {0, "none"},
    {2, "server"},
    {3, "damage"},
    {4, "popup"},
    {5, "error"},
    {6, "petition"},
    {7, "useitems"},
}};

std::optional<std::uint32_t> TypeByName(std::string_view name) {
  for (const TypeName& type : kTypeNames)
    if (type.name == name) return type.value;
  return std::nullopt;
}

// count bytes from pos as hex pairs in file order.
std::string HexBytesAt(const LoadBuffer& data, std::uint64_t pos, std::size_t count) {
  // The buffer holds four bytes, so count must not exceed 4; the callers here pass 3 or 4.
  std::array<std::uint8_t, 4> bytes{};
  for (std::size_t i = 0; i < count; ++i) bytes[i] = data.At(pos + i);
  return FormatHexBytes(bytes.data(), count);
}

// A value such as 1 has no name, so its four bytes are shown as hex digits, which TypeBytes puts
// back in the order they were read.
std::string TypeText(const LoadBuffer& data, std::uint64_t pos) {
  const std::uint32_t value = data.Dword(pos);
  for (const TypeName& type : kTypeNames)
    if (type.value == value) return std::string(type.name);
  return HexBytesAt(data, pos, 4);
}

// Names are tried before hex digits. Fail has to leave by other means than returning, since no
// value is returned after it.
Bytes TypeBytes(const RowCells& cells) {
  if (auto value = TypeByName(cells.Text(kType))) {
    RecordBuffer bytes;
    bytes.PutDword(*value);
    return bytes.Take();
  }
  if (auto bytes = ParseHexBytes(cells.Text(kType), 4)) return *bytes;
  cells.Fail(kType, Tr("нужно имя типа (none, server, damage, popup, error, petition, useitems) "
                       "или ровно 8 шестнадцатеричных цифр"));
}

}  // namespace

ReadStats ReadSystemMessages(const LoadBuffer& data, CellTable& grid, Progress& progress) {
  ReadStats stats;
  const RecordsRead records =
      ReadRecords(data, grid, progress, 4, EndRule::BeforeEndBound, [&](std::uint64_t r, int& row) {
        grid.SetCellText(kNumber, row, FormatDecimalByte(data.At(r)));
        grid.SetCellText(kGroup, row, HexBytesAt(data, r + 1, 3));
        grid.SetCellText(kUnnamed, row, HexBytesAt(data, r + 4, 4));
        const TextSpan text = ReadTextSpan(data, r + 8, LengthPrefix::CompactString);
        grid.SetCellText(kText, row, text.text);
        // Past the text, offsets count from its end: with s = 20 the type is at 20, the colour at
        // 24 and the music field at 28.
        const std::uint64_t s = text.next;
        grid.SetCellText(kType, row, TypeText(data, s));
        grid.SetCellText(kColour, row, FormatHexDword(data.Dword(s + 4)));
        const TextSpan music = ReadTextSpan(data, s + 8, LengthPrefix::LenString);
        const TextSpan attr = ReadTextSpan(data, music.next, LengthPrefix::LenString);
        grid.SetCellText(kMusic, row, music.text);
        grid.SetCellText(kAttr, row, attr.text);
        return attr.next;
      });
  NoteFrame(data, records, stats);
  return stats;
}

void WriteSystemMessages(const CellTable& grid, Progress& progress, ByteSink& sink) {
  WriteRecords(grid, progress, sink, [&](int row, RecordBuffer& out) {
    RowCells cells(grid, row);
    // Fields go out in file order, not column order: kUnnamed is column 5 but is written third.
    out.PutByte(cells.DecimalByte(kNumber));
    out.PutBytes(cells.HexBytes(kGroup, 3));
    out.PutBytes(cells.HexBytes(kUnnamed, 4));
    out.PutCompactString(cells.CompactText(kText));
    out.PutBytes(TypeBytes(cells));
    out.PutDword(cells.HexDword(kColour));
    out.PutLenString(cells.LenText(kMusic));
    out.PutLenString(cells.LenText(kAttr));
    return row;
  });
}

const FileKind& SystemMessagesKind() {
  static const FileKind instance = [] {
    FileKind kind;
    kind.fileName = "systemmsg-e.dat";
    kind.columns = {
        {"№", 40, "number", CellForm::DecimalByte},
        {TrNoop("Группа"), 60, "group", CellForm::HexBytes},
        {TrNoop("цвет"), 70, "colour", CellForm::HexDword},
        {TrNoop("текст"), 560, "text", CellForm::CompactText},
        {TrNoop("тип"), 60, "type", CellForm::Text},
        {"", 60, "unnamed", CellForm::HexBytes},
        {TrNoop("музыка"), 70, "music", CellForm::LenText},
        {"c3_attr", 70, "c3_attr", CellForm::LenText},
    };
    kind.canChooseColour = true;
    kind.colourColumn = kColour;
    kind.read = ReadSystemMessages;
    kind.write = WriteSystemMessages;
    kind.textColumns = {kText};
    kind.keyColumns = {kNumber, kGroup};
    return kind;
  }();
  return instance;
}

}  // namespace orvanel
