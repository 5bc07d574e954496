#pragma once
// Finding the next row below the focused one whose first five columns hold
// a text.

#include <string>

#include "L_view.h"

namespace orvanel {

// The first row after the focused row (from row 0 when none is focused) in
// which one of columns 0 to 4 contains text (UTF-8), compared character for
// character in each column's encoding; -1 when there is none or the text is
// empty. The search does not wrap.
int FindNextRow(const Grid& grid, const std::string& utf8Text);

}  // namespace orvanel
