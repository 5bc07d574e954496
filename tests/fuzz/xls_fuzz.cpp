// libFuzzer target: the .xls reader over arbitrary bytes. With the first
// byte even, the rest is the whole file (a compound document); with it odd,
// the rest is the Workbook stream itself, read by the BIFF8 reader alone.
#include <cstddef>
#include <cstdint>

#include "exchange/formats/biff8_reader.h"
#include "exchange/formats/xls_workbook.h"
#include "exchange/formats/xlsx_workbook.h"
#include "shell/user_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const orvanel::Bytes rest(data + 1, data + size);
  const orvanel::SheetShape shape{static_cast<std::size_t>(data[0] >> 2 & 0x0F) + 1, (data[0] & 0x02) != 0};
  try {
    const orvanel::SheetRows rows =
        data[0] % 2 == 0 ? orvanel::ReadXlsBytes(rest, shape) : orvanel::ReadBiff8Stream(rest, shape);
    for (const auto& row : rows)
      if (row.size() > shape.columns) __builtin_trap();  // the shape was not kept
  } catch (const orvanel::UserError&) {
  }
  return 0;
}
