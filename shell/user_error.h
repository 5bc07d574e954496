#pragma once
// A failure the user can cause (a missing file, a bad cell, a sheet that
// cannot be read), thrown with a message in the user interface's language
// and shown as it stands.

#include <new>
#include <stdexcept>
#include <string>

namespace orvanel {

class UserError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What to tell the user of a failure that no check foresaw: the text of such
// an exception is written for programmers ("std::bad_alloc") and is never
// shown. subject, when given, names the files of the work that failed.
inline std::string DescribeUnexpectedFailure(const std::exception& failure, const std::string& subject = {}) {
  const bool memory = dynamic_cast<const std::bad_alloc*>(&failure) != nullptr;
  const std::string what = memory ? "не хватает памяти" : "непредвиденная ошибка";
  return subject.empty() ? "Команда не выполнена: " + what + "."
                         : subject + ": " + what + "; команда не выполнена.";
}

}  // namespace orvanel
