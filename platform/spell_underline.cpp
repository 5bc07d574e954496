#include "spell_underline.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace orvanel {
namespace {

// The rectangle the style draws a cell's text in, within its margins, as
// the common style lays out an item view's cell.
QRect TextRect(const QStyleOptionViewItem& option) {
  const QWidget* widget = option.widget;
  const QStyle* style = widget ? widget->style() : QApplication::style();
  const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &option, widget);
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
  return text.adjusted(margin, 0, -margin, 0);
}

}  // namespace

QColor SpellingLineColour() { return QColor(0xE0, 0x00, 0x00); }

std::vector<ShownWord> MisspeltWordsShown(const QStyleOptionViewItem& option, SpellingCache& spelling) {
  std::vector<ShownWord> shown;
  if (option.text.isEmpty()) return shown;
  const QRect area = TextRect(option);
  const QFontMetrics& metrics = option.fontMetrics;
  // The text as the cell shows it: cut where it no longer fits.
  const QString drawn = metrics.elidedText(option.text, option.textElideMode, area.width());
  const bool elided = drawn != option.text;
  const std::u16string_view text(reinterpret_cast<const char16_t*>(drawn.utf16()),
                                 static_cast<std::size_t>(drawn.size()));
  for (const WordSpan& word : spelling.Misspelt(text)) {
    // The last word of an elided text is cut short: it is not judged.
    if (elided && word.start + word.length + 1 >= text.size()) continue;
    const int left = area.left() + metrics.horizontalAdvance(drawn.left(static_cast<qsizetype>(word.start)));
    const int width = metrics.horizontalAdvance(
        drawn.mid(static_cast<qsizetype>(word.start), static_cast<qsizetype>(word.length)));
    shown.push_back({word, left, left + width});
  }
  return shown;
}

void DrawSpellingLine(QPainter& painter, const QStyleOptionViewItem& option, const ShownWord& word) {
  const QRect area = TextRect(option);
  const QFontMetrics& metrics = option.fontMetrics;
  // The baseline of one line of text centred in the cell.
  const int top = area.top() + (area.height() - metrics.height()) / 2;
  const int y = std::min(top + metrics.ascent() + 2, area.bottom() - 1);
  constexpr int kStep = 2;
  QPainterPath wave(QPointF(word.left, y));
  bool up = true;
  for (int x = word.left + kStep; x <= word.right; x += kStep, up = !up) wave.lineTo(x, up ? y - 1 : y + 1);
  painter.save();
  painter.setClipRect(option.rect);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(QPen(SpellingLineColour(), 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(wave);
  painter.restore();
}

}  // namespace orvanel
