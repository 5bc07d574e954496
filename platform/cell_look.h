#pragma once
// How cells look, in the grid and in the compare view alike: the small
// square a colour cell shows beside its text, and the grey text of a column
// that is shown only.

#include <QVariant>
#include <string_view>

namespace orvanel {

// The swatch of a ColorText cell for Qt::DecorationRole; nothing when the
// cell holds no colour.
QVariant ColourSwatch(std::string_view cell);

// The text colour of a column that is shown but never written.
QVariant ShownOnlyForeground();

}  // namespace orvanel
