#pragma once
// Whether a code point is a combining mark that takes no space of its own
// (Unicode categories Mn and Me) in the Basic Multilingual Plane; the table
// is generated from the Unicode data by tools/make_nonspacing_marks.py.

namespace orvanel {

bool IsNonspacingMark(char32_t cp);

}  // namespace orvanel
