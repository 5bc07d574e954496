#include "cell_look.h"

#include <QColor>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPixmapCache>

#include "tables/colour_cell.h"

namespace orvanel {
namespace {

// A small square of the colour with a grey frame, so that white and colours
// near the background still show.
QPixmap Swatch(QRgb rgb) {
  constexpr int kSide = 12;
  const QString key = QStringLiteral("orvanel-swatch-%1").arg(rgb & 0xFFFFFFu, 6, 16, QLatin1Char('0'));
  QPixmap swatch;
  if (QPixmapCache::find(key, &swatch)) return swatch;
  swatch = QPixmap(kSide, kSide);
  swatch.fill(QColor::fromRgb(rgb));
  QPainter painter(&swatch);
  painter.setPen(QColor(0x80, 0x80, 0x80));
  painter.drawRect(0, 0, kSide - 1, kSide - 1);
  painter.end();
  QPixmapCache::insert(key, swatch);
  return swatch;
}

}  // namespace

QVariant ColourSwatch(std::string_view cell) {
  const auto rgb = SwatchRgb(cell);
  if (!rgb) return {};
  return Swatch(static_cast<QRgb>(*rgb));
}

QVariant ShownOnlyForeground() {
  return QGuiApplication::palette().color(QPalette::Disabled, QPalette::Text);
}

}  // namespace orvanel
