#include "cell_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace orvanel {

std::string NumberText(double value) {
  constexpr double kExactLimit = 9007199254740992.0;  // 2^53: every whole number up to it is exact
  if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) <= kExactLimit)
    return std::to_string(static_cast<std::int64_t>(value));
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace orvanel
