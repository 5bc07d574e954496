/*
 * Turns ISO 8601 text into a count of days as a double. Small readers take the text left to right
 * through a shared position that moves only past what matched, and the two public functions chain
 * them, giving up with an empty result at the first mismatch. Text left over after a complete
 * value is refused too, so a partly read value is never returned.
 */
#include "date_serial.h"

#include <charconv>
#include <cstddef>

namespace orvanel {
namespace {

// Reads exactly count digits at pos.
bool Digits(std::string_view text, std::size_t& pos, std::size_t count, unsigned& value) {
  // Relies on pos never passing the end, since the unsigned subtraction would wrap otherwise.
  if (text.size() - pos < count) return false;
  value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const char c = text[pos + i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  pos += count;
  return true;
}

bool Take(std::string_view text, std::size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

// A number at pos ("10", "10.5"), as much of it as there is.
bool Number(std::string_view text, std::size_t& pos, double& value) {
  const char* begin = text.data() + pos;
  // The first digit is checked here because from_chars would also take a minus sign, "inf" or
  // "nan".
  if (pos >= text.size() || text[pos] < '0' || text[pos] > '9') return false;
  const auto result = std::from_chars(begin, text.data() + text.size(), value, std::chars_format::fixed);
  if (result.ec != std::errc()) return false;
  pos += static_cast<std::size_t>(result.ptr - begin);
  return true;
}

bool IsLeap(std::int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

unsigned DaysIn(std::int64_t year, unsigned month) {
  static const unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

}  // namespace

std::optional<double> IsoDateSerial(std::string_view text, std::int64_t dayZero) {
  std::size_t pos = 0;
  const bool negative = Take(text, pos, '-');
  unsigned year = 0, month = 0, day = 0;
  if (!Digits(text, pos, 4, year) || !Take(text, pos, '-') || !Digits(text, pos, 2, month) ||
      !Take(text, pos, '-') || !Digits(text, pos, 2, day))
    return std::nullopt;
  const std::int64_t signedYear = negative ? -static_cast<std::int64_t>(year) : year;
  // The month is tested first, as DaysIn uses it to index its table.
  if (month < 1 || month > 12 || day < 1 || day > DaysIn(signedYear, month)) return std::nullopt;
  double serial = static_cast<double>(DayNumber(signedYear, month, day) - dayZero);
  if (pos == text.size()) return serial;
  unsigned hours = 0, minutes = 0, whole = 0;
  if (!Take(text, pos, 'T') || !Digits(text, pos, 2, hours) || !Take(text, pos, ':') ||
      !Digits(text, pos, 2, minutes) || !Take(text, pos, ':') || !Digits(text, pos, 2, whole))
    return std::nullopt;
  double seconds = whole;
  if (Take(text, pos, '.')) {
    // Each digit weighs a tenth of the one before: ".25" adds 2 * 0.1 + 5 * 0.01 seconds.
    double scale = 0.1;
    const std::size_t start = pos;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos, scale /= 10)
      seconds += (text[pos] - '0') * scale;
    if (pos == start) return std::nullopt;
  }
  // Hour 24 and second 60 pass, for midnight at a day's end and a leap second; "24:00:00" gives
  // the next day's whole serial.
  if (hours > 24 || minutes > 59 || whole > 60) return std::nullopt;
  // A time zone, if any, is the writer's; the cell shows the time as written.
  if (Take(text, pos, 'Z')) {
  } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    unsigned zoneHours = 0, zoneMinutes = 0;
    ++pos;
    if (!Digits(text, pos, 2, zoneHours) || !Take(text, pos, ':') || !Digits(text, pos, 2, zoneMinutes))
      return std::nullopt;
  }
  if (pos != text.size()) return std::nullopt;
  // For 10:10:10 this adds 36610 / 86400, about 0.4237 of a day.
  return serial + (hours * 3600.0 + minutes * 60.0 + seconds) / 86400.0;
}

// Sums each number by its unit, in days: "-P1DT2H" is 1 + 2/24, negated at the end. Years and
// months are refused, having no fixed length in days; M counts as minutes, and only after the T.
std::optional<double> IsoDurationDays(std::string_view text) {
  std::size_t pos = 0;
  const bool negative = Take(text, pos, '-');
  if (!Take(text, pos, 'P')) return std::nullopt;
  double days = 0;
  bool inTime = false, any = false;
  while (pos < text.size()) {
    if (!inTime && Take(text, pos, 'T')) {
      inTime = true;
      continue;
    }
    double value = 0;
    if (!Number(text, pos, value) || pos >= text.size()) return std::nullopt;
    const char unit = text[pos++];
    if (!inTime && unit == 'D')
      days += value;
    else if (inTime && unit == 'H')
      days += value / 24;
    else if (inTime && unit == 'M')
      days += value / 1440;
    else if (inTime && unit == 'S')
      days += value / 86400;
    else
      return std::nullopt;
    any = true;
  }
  // "P" or "PT" alone names no amount and is refused.
  if (!any) return std::nullopt;
  return negative ? -days : days;
}

}  // namespace orvanel
