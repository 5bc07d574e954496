#pragma once
// The kinds of table the editor knows. A kind is chosen by the file's base
// name alone, compared exactly; it fixes the column layout, the commands the
// table allows, and its reader and writer.

#include <string>
#include <string_view>
#include <vector>

#include "cell_encoding.h"
#include "container.h"

namespace orvanel {

// How a column's cells stand in the file: what a writer accepts and, for
// texts, how many characters the field holds.
enum class CellForm {
  Text,          // a text the record holds as it is
  LenText,       // a text behind a one-byte length
  CompactText,   // a text behind a one- or two-byte length
  Utf16Text,     // a zero-ended UTF-16 text
  DecimalByte,   // 0 to 255
  DecimalDword,  // -2147483648 to 4294967295
  HexDword,      // eight hex digits
  HexBytes,      // two hex digits per byte
  HexNumber,     // a few hex digits
  Shown,         // shown only: the writer works it out again
};

struct ColumnSpec {
  std::string title;  // UTF-8; may be empty
  int width = 0;      // pixels; 0 keeps a column that holds data but is not seen
  // A stable ASCII name for machine-readable output and translation files,
  // the same in every language of the user interface.
  std::string id;
  CellForm form = CellForm::Text;

  // Shown but never written: the writer works the value out again, so the
  // column takes no typing.
  bool ShownOnly() const { return form == CellForm::Shown; }
};

// The most characters a text of form holds; 0 for no limit of its own.
std::size_t MaxChars(CellForm form);
// The text a cell of form starts with in a new record, so that the record
// can be saved as it is: 0 for a number, 00000000 for a HexDword; empty
// for a text and where no one value is sure to fit (HexBytes).
std::string NewRecordText(CellForm form);
// "текст до 254 знаков", "число 0–255", ... for a kind's description.
std::string DescribeForm(CellForm form);

// How the cells of a column of form hold their text: a Utf16Text field's as
// UTF-16, every other as cp1251.
TextEncoding EncodingOfForm(CellForm form);
// How the cells of column `column` hold their text, by its form: the one
// answer every conversion between a cell and other text asks for. A column
// past the given ones holds cp1251.
TextEncoding ColumnEncoding(const std::vector<ColumnSpec>& columns, int column);

// A reader takes the loaded bytes and a grid that already has the kind's
// columns and one blank row; it fills rows and leaves one blank last row.
using TableReader = ReadStats (*)(const LoadBuffer& data, CellTable& grid, Progress& progress);
// A writer puts the whole file for rows 0 to RowCount() - 2 into out; it
// throws CellError for a cell that does not fit its field.
using TableWriter = void (*)(const CellTable& grid, Progress& progress, ByteSink& out);
// How many rows, from 1 up, the record that begins at firstRow occupies.
using RecordRowCount = int (*)(const CellTable& grid, int firstRow);

struct FileKind {
  std::string fileName;
  std::vector<ColumnSpec> columns;
  bool canChooseColour = false;
  int colourColumn = -1;  // the column "Выбрать цвет" sets; -1 when canChooseColour is false
  bool canAddRow = false;
  bool canSyncTitles = false;
  TableReader read = nullptr;
  TableWriter write = nullptr;  // none: the kind is read only
  // The columns whose texts a translator translates, and the columns whose
  // cells together identify a record. A record's key cells stand on its
  // first row and its texts on its last (see table_records.h).
  std::vector<int> textColumns;
  std::vector<int> keyColumns;
  RecordRowCount recordRows = nullptr;  // none: one row a record

  int LastColumn() const { return static_cast<int>(columns.size()) - 1; }
  bool CanSave() const { return write != nullptr; }
  // The whole file write gives for grid, in memory.
  Bytes WriteBytes(const CellTable& grid, Progress& progress) const;
};

// The registry: every kind, each described once, in the order of
// KnownFileNames(). Menus, dialogs, the command-line tool and the tests take
// the kinds from here.
const std::vector<const FileKind*>& AllFileKinds();
// The kind whose file name equals name exactly, or nullptr.
const FileKind* FindFileKind(std::string_view name);
// The known file names separated by ", ", for messages.
std::string KnownFileNames();

}  // namespace orvanel
