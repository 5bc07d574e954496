#pragma once
// Rows read on one thread and taken on another: a reader that scans a
// sheet runs beside the sink that converts and stores its rows.

#include <functional>

#include "sheet.h"

namespace orvanel {

// Runs produce on a thread of its own; the rows it hands to the sink it is
// given reach row on the calling thread, in order, a few thousand at a
// time. Returns when produce has returned and row has taken every row. What
// either throws is thrown here: row's exception for a row that produce
// handed on before it threw its own, else produce's; produce is stopped at
// its next row once row has thrown.
void PipeSheetRows(const std::function<void(const SheetRowSink&)>& produce, const SheetRowSink& row);

}  // namespace orvanel
