#include "qt_cp1251.h"

#include "tables/unicode.h"

namespace orvanel {

namespace {

// Every cp1251 byte as its character.
QString Cp1251ToQString(std::string_view text) {
  // One byte gives exactly one UTF-16 unit, so the loop fills every uninitialized unit.
  QString out(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
  QChar* units = out.data();
  for (std::size_t i = 0; i < text.size(); ++i)
    units[i] = QChar(Cp1251ToUnicode(static_cast<unsigned char>(text[i])));
  return out;
}

}  // namespace

TextEncoding EncodingOf(const QModelIndex& index) {
  const QVariant encoding = index.data(kTextEncodingRole);
  return encoding.isValid() ? static_cast<TextEncoding>(encoding.toInt()) : TextEncoding::Cp1251;
}

QString CellToQString(TextEncoding encoding, std::string_view cell) {
  if (encoding == TextEncoding::Cp1251) return Cp1251ToQString(cell);
  const std::u16string units = CellToUtf16(encoding, cell);
  return QString(reinterpret_cast<const QChar*>(units.data()), static_cast<qsizetype>(units.size()));
}

std::optional<std::string> QStringToCell(TextEncoding encoding, const QString& text) {
  return Utf16ToCell(encoding, std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                   static_cast<std::size_t>(text.size())));
}

}  // namespace orvanel
