#pragma once
// A failure the user can cause (a missing file, a bad cell, a sheet that
// cannot be read), thrown with a message in the user interface's language
// and shown as it stands.

#include <cstddef>
#include <new>
#include <stdexcept>
#include <string>

#include "tables/ui_text.h"

namespace orvanel {

class UserError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where a message puts a cell: the row as the message names it ("Строка 7",
// "строка 3") and the column ("2", "«Id»"): "Строка 7, столбец «Id»".
inline std::string CellPlace(const std::string& row, const std::string& column) {
  return Tr("{0}, столбец {1}", row, column);
}
// A cell at a 0-based row and column, in a sheet's numbers from 1:
// "строка 3, столбец 2" for row 2, column 1.
inline std::string CellPlace(std::size_t row, std::size_t column) {
  return CellPlace(Tr("строка {0}", row + 1), std::to_string(column + 1));
}

// What to tell the user of a failure that no check foresaw: the text of such
// an exception is written for programmers ("std::bad_alloc") and is never
// shown. subject, when given, names the files of the work that failed.
inline std::string DescribeUnexpectedFailure(const std::exception& failure, const std::string& subject = {}) {
  const bool memory = dynamic_cast<const std::bad_alloc*>(&failure) != nullptr;
  const std::string what = memory ? Tr("не хватает памяти") : Tr("непредвиденная ошибка");
  return subject.empty() ? Tr("Команда не выполнена: {0}.", what)
                         : Tr("{0}: {1}; команда не выполнена.", subject, what);
}

}  // namespace orvanel
