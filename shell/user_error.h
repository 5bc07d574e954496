#pragma once
// A failure the user can cause (a missing file, a bad cell, a sheet that
// cannot be read), thrown with a message in the user interface's language
// and shown as it stands.

#include <stdexcept>

namespace orvanel {

class UserError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace orvanel
