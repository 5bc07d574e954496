// libFuzzer target: the XML scanner of the large .xlsx parts against
// libexpat over arbitrary documents (after a first byte that sets the size
// of the pieces they are fed in). Both must take or refuse a document alike
// and, taking it, tell of the same elements, attributes and text. Where a
// document holds bytes beyond ASCII the scanner may take one that libexpat
// refuses: it knows the letters of names by a later edition of XML.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/formats/xml_scanner.h"
#include "exchange/formats/xml_stream.h"
#include "tests/xml_recorder.h"

namespace {

using orvanel::XmlError;
using orvanel::XmlRecorder;
using orvanel::XmlScanAttribute;
using orvanel::XmlScanner;
using orvanel::XmlScanUnsupported;
using orvanel::XmlStream;
using orvanel::XmlTag;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = data[0] % 16;  // 0: the document whole
  const std::string_view document(reinterpret_cast<const char*>(data + 1), size - 1);

  XmlRecorder expat;
  bool expatTook = true;
  {
    XmlStream xml(static_cast<orvanel::XmlHandler&>(expat));
    try {
      xml.Feed(document.data(), document.size(), true);
    } catch (const XmlError&) {
      expatTook = false;
    }
  }

  XmlRecorder scanned;
  bool scannerTook = true;
  XmlScanner scanner(scanned);
  try {
    if (piece == 0) {
      scanner.Feed(document.data(), document.size(), true);
    } else {
      for (std::size_t at = 0; at < document.size(); at += piece)
        scanner.Feed(document.data() + at, std::min(piece, document.size() - at), false);
      scanner.Feed(document.data() + document.size(), 0, true);
    }
  } catch (const XmlError&) {
    scannerTook = false;
  } catch (const XmlScanUnsupported&) {
    if (!scanned.log.empty()) __builtin_trap();  // it told of something first
    return 0;
  }

  const bool ascii = std::all_of(document.begin(), document.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (expatTook && !scannerTook) __builtin_trap();
  if (!expatTook && scannerTook && ascii) __builtin_trap();
  if (expatTook && scannerTook && expat.log != scanned.log) __builtin_trap();
  return 0;
}
