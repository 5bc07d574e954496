#pragma once
// The progress display of a spreadsheet command, shown from the command's
// start to its end, however it ends.

#include <string>

#include "tables/cell_table.h"

namespace orvanel {

class ShownProgress {
 public:
  // Shows the display; its range is set by SetRange once it is known.
  explicit ShownProgress(Progress& progress) : progress_(progress) { progress_.BeginProgress(0, 0); }
  ~ShownProgress() { progress_.EndProgress(); }
  ShownProgress(const ShownProgress&) = delete;
  ShownProgress& operator=(const ShownProgress&) = delete;

  // Progress has no call that only sets the range: BeginProgress on the
  // display already shown does that.
  void SetRange(int low, int high) { progress_.BeginProgress(low, high); }

 private:
  Progress& progress_;
};

// The texts the spreadsheet commands show.
inline const char kWorking[] = "Работаю....";
// Followed by the rows done, " из " and the rows in all.
inline const char kRowsDone[] = "Работаю....  Обработано записей: ";

// "Работаю....  Обработано записей: 3 из 7" after row 2 of 7 (rows from 0).
inline std::string RowsDoneText(int row, int rowsInAll) {
  std::string text;
  text.reserve(sizeof kRowsDone + 32);  // one allocation for every row of an export
  text += kRowsDone;
  text += std::to_string(row + 1);
  text += " из ";
  text += std::to_string(rowsInAll);
  return text;
}

}  // namespace orvanel
