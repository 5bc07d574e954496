#pragma once
// A part of a zip package (.xlsx, .ods) read through the XML scanner as it
// is inflated, or through libexpat for a part in another encoding: the one
// XML path of both workbook readers.

#include <cstddef>
#include <functional>
#include <string>

#include "xlsx_zip_reader.h"
#include "xml_scanner.h"

namespace orvanel {

// Streams the part through handler, telling counted of the part's bytes
// inflated so far before each piece is scanned; false when the package has
// no such part. A part that is not well-formed XML is a UserError naming
// the part ("файл повреждён: часть «content.xml» — …"), with the line and
// sign libexpat names where it finds the fault too.
bool ScanPart(ZipReader& zip, const std::string& part, XmlScanHandler& handler,
              const std::function<void(std::size_t)>& counted = {});

// An attribute by its namespace and local name; null when there is none.
const XmlScanAttribute* AttributeOf(const std::vector<XmlScanAttribute>& attributes, std::string_view uri,
                                    std::string_view local);

}  // namespace orvanel
