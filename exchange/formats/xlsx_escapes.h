#pragma once
// The "_xHHHH_" escapes of .xlsx cell texts: a UTF-16 code unit that XML
// cannot carry, written as four hex digits between "_x" and "_".

#include <string>
#include <string_view>

namespace orvanel {

// Writes text so that DecodeEscapes gives it back: a character XML cannot
// carry becomes "_xHHHH_", and a '_' that would begin such an escape in
// what is written becomes "_x005F_". out is reused.
void EncodeEscapes(std::string_view text, std::string& out);

// Replaces every "_xHHHH_" by its code unit; consecutive escapes may form a
// surrogate pair.
std::string DecodeEscapes(std::string_view text);

}  // namespace orvanel
