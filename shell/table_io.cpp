/*
 * Moves tables between files and a Grid through the read and write functions of a FileKind, and
 * words what went wrong for the user. Loading lays out the grid, lets the kind decode the bytes
 * and returns ReadStats, which DescribeMisfit turns into a notice and RankKinds uses to order the
 * kinds. Saving encodes into a temporary file. Running out of memory becomes a UserError in both,
 * while a CellError from a save passes through to be worded by the Describe functions.
 */
#include "table_io.h"

#include <algorithm>
#include <new>

#include "file_sink.h"
#include "tables/ui_text.h"
#include "tables/unicode.h"

namespace orvanel {
namespace {

// cp1251 text with its control characters written out (\n, \t, \x1B), so
// that a message stays one line and cannot drive a terminal. The byte 0x98
// stands for the C1 control U+0098 and is written out too.
std::string EscapeControls(const std::string& cp1251) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string shown;
  for (const char c : cp1251) {
    // Plain char may be signed, which would make the bytes from 0x80 up negative and so less than
    // 0x20; they must be compared as unsigned.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      shown += "\\n";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (c == '\t') {
      shown += "\\t";
    } else if (byte < 0x20 || byte == 0x7F || byte == 0x98) {
      shown += "\\x";
      shown += kDigits[byte >> 4];
      shown += kDigits[byte & 0x0F];
    } else {
      shown += c;
    }
  }
  return shown;
}

// A cell text as it appears in a message: UTF-8, cut when very long, its
// control characters escaped.
std::string QuoteForMessage(const std::string& cp1251) {
  constexpr std::size_t kShown = 80;
  // The cut comes first, while one byte is still one character, so it can split neither an escape
  // nor a UTF-8 sequence. Escapes can make the result longer than 80 characters.
  std::string shown = Cp1251ToUtf8(EscapeControls(cp1251.substr(0, kShown)));
  if (cp1251.size() > kShown) shown += "…";
  return Tr("«{0}»", shown);
}

}  // namespace

std::string SaveTargetName(const std::string& path) {
  const std::string ext = ".dat";
  // The length test must come first, as the subtraction would wrap round for a path shorter than
  // the extension. "a.DAT" does not match and becomes "a.DAT.dat".
  const bool hasExt =
      path.size() >= ext.size() && path.compare(path.size() - ext.size(), ext.size(), ext) == 0;
  return hasExt ? path : path + ext;
}

const FileKind& KindOfFile(const std::string& path, const std::string& kindName) {
  const std::string name = kindName.empty() ? BaseName(path) : kindName;
  if (const FileKind* kind = FindFileKind(name)) return *kind;
  throw UserError(
      Tr("«{0}» — неизвестный вид таблицы. Известные имена файлов: {1}.", name, KnownFileNames()));
}

void PrepareGrid(Grid& grid, const FileKind& kind) {
  grid.ClearGrid();
  for (std::size_t i = 0; i < kind.columns.size(); ++i)
    grid.AddColumn(kind.columns[i].title, kind.columns[i].width, static_cast<int>(i));
  grid.InsertRow(std::string(), 0);
}

ReadStats LoadTable(const std::string& path, const FileKind& kind, Grid& grid, Progress& progress) {
  if (!kind.read) throw UserError(Tr("Таблицы «{0}» пока не открываются.", kind.fileName));
  // The file is loaded before the grid is touched, so a failure here leaves the grid's present
  // rows alone.
  const LoadBuffer data = LoadFile(path);
  try {
    PrepareGrid(grid, kind);
    const ReadStats stats = kind.read(data, grid, progress);
    RefuseLostBytes(data, path);
    return stats;
  } catch (const std::bad_alloc&) {
    grid.ClearGrid();  // give back what the rows read so far hold
    throw UserError(Tr("Не хватает памяти, чтобы прочитать таблицу «{0}».", path));
  }
}

void SaveTable(const Grid& grid, const FileKind& kind, const std::string& target, Progress& progress) {
  // Refused before WriteFileThrough is called, so a kind that cannot be written starts no
  // temporary file.
  if (!kind.write) throw UserError(Tr("Таблицу «{0}» нельзя сохранить.", kind.fileName));
  // The file goes out block by block as it is encoded; a cell that does
  // not fit stops the save, whose temporary file is then thrown away.
  WriteFileThrough(target, [&](const std::string& temporaryPath) {
    FileSink sink(temporaryPath);
    try {
      kind.write(grid, progress, sink);
    } catch (const std::bad_alloc&) {
      throw UserError(Tr("Не хватает памяти, чтобы сохранить таблицу «{0}».", target));
    }
    // Closed inside the callback, so the file is no longer being written when WriteFileThrough
    // takes over again.
    sink.Close();
  });
}

std::string ColumnForMessage(const FileKind& kind, int column) {
  // The bounds test guards the lookup after it: a column beyond the kind's own gets the numbered
  // form, like one without a title.
  const bool titled = column < static_cast<int>(kind.columns.size()) &&
                      !kind.columns[static_cast<std::size_t>(column)].title.empty();
  return titled ? Tr("«{0}»", Tr(kind.columns[static_cast<std::size_t>(column)].title))
                : Tr("{0} (без заголовка)", column + 1);
}

std::string DescribeCell(const FileKind& kind, const CellError& error, int firstRow) {
  // Rows in the error count from 0, so row 2 with a firstRow of 1 is shown as 3.
  std::string where = Tr("Строка {0}", error.row + firstRow);
  // A negative column means that the error names no cell, and the message then has only the row
  // and the problem.
  if (error.column >= 0)
    where = CellPlace(where, ColumnForMessage(kind, error.column)) + ": " + QuoteForMessage(error.text);
  return Tr("{0} — {1}.", where, error.problem);
}

std::string DescribeCellError(const FileKind& kind, const CellError& error) {
  return DescribeCell(kind, error) + " " + Tr("Файл не записан.");
}

std::string DescribeBadCells(const FileKind& kind, const BadCells& bad, const std::string& tail,
                             int firstRow) {
  // The one-line form also needs a complete check, since an unfinished one may have left further
  // bad cells unseen.
  if (bad.cells.size() == 1 && bad.more == 0 && bad.complete)
    return DescribeCell(kind, bad.cells.front(), firstRow) + " " + tail;
  std::string text;
  for (const CellError& cell : bad.cells) text += DescribeCell(kind, cell, firstRow) + "\n";
  // An unfinished check knows only a lower bound, so its count is worded as "at least".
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
  // The order of these tests matters: the promised count comes from the header, so it means
  // nothing until the header has matched. The last message is left for counts that agree.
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

std::vector<KindFit> RankKinds(const std::string& path, Progress& progress) {
  // One load serves all the kinds, which read the same bytes in turn.
  const LoadBuffer data = LoadFile(path);
  std::vector<KindFit> fits;
  for (const FileKind* kind : AllFileKinds()) {
    if (!kind->read) continue;
    KindFit fit{kind, {}};
    try {
      // A fresh grid for each kind keeps their rows apart and frees one reading before the next
      // begins.
      Grid scratch;
      PrepareGrid(scratch, *kind);
      fit.stats = kind->read(data, scratch, progress);
    } catch (const std::bad_alloc&) {
      fit.stats = ReadStats{};  // a reading too large for memory fits nothing
      // Without this mark DescribeMisfit would take the reading for a page and return an empty
      // notice.
      fit.stats.framed = true;
    }
    fits.push_back(fit);
  }
  RefuseLostBytes(data, path);
  const auto better = [](const KindFit& a, const KindFit& b) {
    if (a.stats.Fits() != b.stats.Fits()) return a.stats.Fits();
    // Two misfits compare as equal, so the stable sort leaves them in the registry's order.
    if (!a.stats.Fits()) return false;
    if (a.stats.framed != b.stats.framed) return a.stats.framed;
    return a.stats.replacedCharacters < b.stats.replacedCharacters;
  };
  std::stable_sort(fits.begin(), fits.end(), better);
  return fits;
}

std::string DescribeReplacedCharacters(std::size_t count) {
  return Tr("Символов, которых нет в кодировке cp1251, заменено на «?»: {0}.", count);
}

}  // namespace orvanel
