#pragma once
// Tab-separated text as spreadsheet programs put ranges of cells on the
// clipboard: cells split by tabs, rows ended by CR LF, and a cell that holds
// a tab, a line break or starts with a quote written in quotes with its
// quotes doubled.

#include <string>
#include <string_view>
#include <vector>

namespace orvanel {

using TextRows = std::vector<std::vector<std::string>>;

// Every row is ended by CR LF.
std::string EncodeTsv(const TextRows& rows);
// Rows ended by CR LF, LF or CR; the line end after the last row is
// optional. A quoted cell may hold tabs and line breaks.
TextRows DecodeTsv(std::string_view text);

}  // namespace orvanel
