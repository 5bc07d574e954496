#pragma once
// Column widths of an exported sheet.

namespace orvanel {

// Pixels a sheet column gets for a column of the table's layout: its own
// width, and a narrow one for a column the layout hides, so that its data
// stays in sight in the spreadsheet program.
constexpr int kHiddenColumnPixels = 16;

constexpr int SheetColumnPixels(int layoutPixels) {
  return layoutPixels > 0 ? layoutPixels : kHiddenColumnPixels;
}

}  // namespace orvanel
