#pragma once
// Where the words of a cell stand as the grid draws its text, and the red
// wavy line under those the dictionaries do not know.

#include <QColor>
#include <QStyleOptionViewItem>
#include <vector>

#include "shell/spell_checker.h"

class QPainter;

namespace orvanel {

QColor SpellingLineColour();

// A word of a cell's text and the part of the widget its letters take.
struct ShownWord {
  WordSpan span;
  int left = 0;
  int right = 0;  // past the last letter
};

// The misspelt words of the cell's text that are drawn (option as the
// delegate's initStyleOption fills it): only the part the cell shows is
// looked at, so a long text costs no more than a short one.
std::vector<ShownWord> MisspeltWordsShown(const QStyleOptionViewItem& option, SpellingCache& spelling);

// The wavy line under a word, below the text's baseline.
void DrawSpellingLine(QPainter& painter, const QStyleOptionViewItem& option, const ShownWord& word);

}  // namespace orvanel
