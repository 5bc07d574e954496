#include "table_messages.h"

#include "tables/cell_encoding.h"
#include "tables/ui_text.h"
#include "user_error.h"

namespace orvanel {
namespace {

// A cell text as it appears in a message: UTF-8, cut after 80 characters,
// its control characters written out (\n, \t, \x1B, the C1 controls as
// \x98), so that a message stays one line and cannot drive a terminal.
std::string QuoteForMessage(TextEncoding encoding, std::string_view cell) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  constexpr std::size_t kShown = 80;
  const std::string utf8 = CellToUtf8(encoding, cell);
  std::string shown;
  std::size_t characters = 0;
  std::size_t i = 0;
  for (; i < utf8.size() && characters < kShown; ++characters) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    // A C1 control is C2 80 to C2 9F in UTF-8.
    const bool c1 = byte == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) < 0xA0;
    const unsigned code = c1 ? static_cast<unsigned char>(utf8[i + 1]) : byte;
    if (byte == '\n') {
      shown += "\\n";
    } else if (byte == '\r') {
      shown += "\\r";
    } else if (byte == '\t') {
      shown += "\\t";
    } else if (byte < 0x20 || byte == 0x7F || c1) {
      shown += "\\x";
      shown += kDigits[code >> 4];
      shown += kDigits[code & 0x0F];
    } else {
      // The whole character: its lead byte and the continuation bytes after it.
      std::size_t end = i + 1;
      while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) ++end;
      shown.append(utf8, i, end - i);
      i = end;
      continue;
    }
    i += c1 ? 2 : 1;
  }
  if (i < utf8.size()) shown += "…";
  return Tr("«{0}»", shown);
}

}  // namespace

std::string ColumnForMessage(const FileKind& kind, int column) {
  const bool titled = column < static_cast<int>(kind.columns.size()) &&
                      !kind.columns[static_cast<std::size_t>(column)].title.empty();
  return titled ? Tr("«{0}»", Tr(kind.columns[static_cast<std::size_t>(column)].title))
                : Tr("{0} (без заголовка)", column + 1);
}

std::string DescribeCell(const FileKind& kind, const CellError& error, int firstRow) {
  std::string where = Tr("Строка {0}", error.row + firstRow);
  if (error.column >= 0)
    where = CellPlace(where, ColumnForMessage(kind, error.column)) + ": " +
            QuoteForMessage(ColumnEncoding(kind.columns, error.column), error.text);
  return Tr("{0} — {1}.", where, error.problem);
}

std::string DescribeCellError(const FileKind& kind, const CellError& error) {
  return DescribeCell(kind, error) + " " + Tr("Файл не записан.");
}

std::string DescribeBadCells(const FileKind& kind, const BadCells& bad, const std::string& tail,
                             int firstRow) {
  if (bad.cells.size() == 1 && bad.more == 0 && bad.complete)
    return DescribeCell(kind, bad.cells.front(), firstRow) + " " + tail;
  std::string text;
  for (const CellError& cell : bad.cells) text += DescribeCell(kind, cell, firstRow) + "\n";
  if (bad.more > 0 || !bad.complete)
    text +=
        (bad.complete ? Tr("И ещё ячеек: {0}.\n", bad.more) : Tr("И ещё ячеек, не меньше: {0}.\n", bad.more));
  return text + tail;
}

std::string DescribeShortRead(const ReadStats& stats) {
  return Tr("Заголовок файла обещает записей: {0}, а прочитано: {1}.", stats.recordsPromised,
            stats.recordsRead);
}

std::string DescribeMisfit(const ReadStats& stats) {
  if (!stats.framed || stats.Fits()) return {};
  if (!stats.headerMatched)
    return Tr(
        "Файл не начинается с заголовка таблицы: это не таблица или она ещё закодирована для "
        "клиента игры (сначала раскодируйте её).");
  if (stats.FewerThanPromised()) return DescribeShortRead(stats);
  if (stats.MoreThanPromised())
    return Tr(
        "Заголовок файла обещает записей: {0}, а прочитано больше: {1} — файл, похоже, другого вида или к "
        "нему "
        "дописаны байты.",
        stats.recordsPromised, stats.recordsRead);
  return Tr(
      "Записи кончаются не у завершающей метки файла: файл, похоже, другого вида или к нему "
      "дописаны байты.");
}

std::string DescribeTextsEndedAtZero(std::size_t count) {
  return Tr(
      "Текстов UTF-16, оборванных нулевым знаком: {0}. Ячейка хранит текст до этого знака; остаток при "
      "сохранении пропадёт.",
      count);
}

}  // namespace orvanel
