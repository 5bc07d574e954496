#pragma once
// Dates and times as spreadsheet programs count them: serial numbers of
// days from the workbook's day zero, the time of day a fraction of one.

#include <cstdint>
#include <optional>
#include <string_view>

namespace orvanel {

// A day as a count of days from 1970-01-01, in the Gregorian calendar (the
// days-from-civil method: years begin in March, so the leap day ends one).
constexpr std::int64_t DayNumber(std::int64_t year, unsigned month, unsigned day) {
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

// Day zero of the 1900 date system (1899-12-30, so that 1900-03-01 and
// later are the numbers the system gives) and of the 1904 system.
constexpr std::int64_t kDayZero1900 = DayNumber(1899, 12, 30);
constexpr std::int64_t kDayZero1904 = DayNumber(1904, 1, 1);

// The serial number of an ISO 8601 date, "2021-01-01", or date and time,
// "2021-01-01T10:10:10" (with a fraction of a second and a time zone, which
// is not counted, allowed), counted from dayZero; empty for any other text.
std::optional<double> IsoDateSerial(std::string_view text, std::int64_t dayZero);

// An ISO 8601 duration such as "PT10H10M10S" or "-P1DT2H" in days; empty
// for any other text.
std::optional<double> IsoDurationDays(std::string_view text);

}  // namespace orvanel
