/*
 * Converts cell text between cp1251 bytes and Qt's UTF-16 strings, leaving the character mapping
 * to the tables' own functions.
 */
#include "qt_cp1251.h"

#include "tables/unicode.h"

namespace orvanel {

QString Cp1251ToQString(std::string_view text) {
  // One byte gives exactly one UTF-16 unit, so the loop fills every uninitialized unit.
  QString out(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
  QChar* units = out.data();
  for (std::size_t i = 0; i < text.size(); ++i)
    units[i] = QChar(Cp1251ToUnicode(static_cast<unsigned char>(text[i])));
  return out;
}

std::optional<std::string> QStringToCp1251(const QString& text) {
  const std::u16string units(reinterpret_cast<const char16_t*>(text.utf16()),
                             static_cast<std::size_t>(text.size()));
  return Utf16ToCp1251Strict(units);
}

}  // namespace orvanel
