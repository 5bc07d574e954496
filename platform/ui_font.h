#pragma once
#include <QFont>

namespace orvanel {

// The one UI font: "MS Sans Serif" where it exists, else the system's
// sans-serif, 12 pixels high.
inline QFont UiFont() {
  QFont font;
  font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Sans Serif")});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(12);
  return font;
}

}  // namespace orvanel
