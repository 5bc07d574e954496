// The two ways the workbook readers can parse a sheet's XML, side by side,
// in MB/s of XML: our own scanner (XmlScanner) and a lean libexpat handler
// that looks at names and texts where expat holds them, making no string
// of its own for any event; and, for comparison, XmlStream, the libexpat
// path that keeps the open elements' names. The documents are the sheet of
// an item names table of kRecords records as the export writes it: the
// .xlsx worksheet part and the .ods content.xml, inflated into memory and
// fed in pieces of an inflater's size, as the readers are fed.
#include <benchmark/benchmark.h>
#include <expat.h>
#include <minizip/unzip.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/formats/workbook.h"
#include "exchange/formats/xml_scanner.h"
#include "exchange/formats/xml_stream.h"
#include "exchange/grid_export.h"
#include "shell/L_view.h"
#include "synthetic_tables.h"
#include "tables/file_kind.h"

namespace orvanel {
namespace {

constexpr int kRecords = 200000;
constexpr std::size_t kPiece = std::size_t{64} << 10;

std::string Member(const std::string& path, const char* name) {
  unzFile zip = unzOpen64(path.c_str());
  std::string data;
  if (zip && unzLocateFile(zip, name, 0) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
    std::vector<char> chunk(kPiece);
    int got = 0;
    while ((got = unzReadCurrentFile(zip, chunk.data(), static_cast<unsigned>(chunk.size()))) > 0)
      data.append(chunk.data(), static_cast<std::size_t>(got));
    unzCloseCurrentFile(zip);
  }
  if (zip) unzClose(zip);
  if (data.empty()) throw std::runtime_error(std::string("no member ") + name + " in " + path);
  return data;
}

// The sheet's XML as the export of extension writes it.
const std::string& SheetXml(const std::string& extension) {
  static std::string xlsx, ods;
  std::string& xml = extension == ".xlsx" ? xlsx : ods;
  if (!xml.empty()) return xml;
  const FileKind& kind = *FindFileKind("itemname-e.dat");
  Grid grid;
  FillSyntheticGrid(grid, kind, kRecords);
  const std::string path = "/tmp/orvanel-xml-paths-bench" + extension;
  NoProgress progress;
  ExportGrid(grid, kind, path, *FormatOfName(path), progress);
  xml = Member(path, extension == ".xlsx" ? "xl/worksheets/sheet1.xml" : "content.xml");
  std::remove(path.c_str());
  return xml;
}

template <typename Feed>
void FeedInPieces(const std::string& xml, Feed feed) {
  for (std::size_t at = 0; at < xml.size(); at += kPiece) {
    const std::size_t size = std::min(kPiece, xml.size() - at);
    feed(xml.data() + at, size, at + size == xml.size());
  }
}

// What every handler does with an event: a reader looks at each name and
// attribute and takes the text.
struct Tally {
  std::size_t elements = 0, attributes = 0, textBytes = 0;
};

class ScanTally final : public XmlScanHandler {
 public:
  Tally tally;
  void Start(std::string_view local, const std::vector<XmlScanAttribute>& attributes) override {
    tally.elements += local.size() > 0;
    for (const auto& attribute : attributes) tally.attributes += attribute.local.size() > 0;
  }
  void End(std::string_view local) override { benchmark::DoNotOptimize(local.data()); }
  void Text(std::string_view text) override { tally.textBytes += text.size(); }
};

// The lean handler: names seen through expat's own "uri\x01local" strings.
std::string_view LocalOf(const char* expanded) {
  const char* separator = std::strrchr(expanded, '\x01');
  return separator ? std::string_view(separator + 1) : std::string_view(expanded);
}

void LeanStart(void* data, const char* name, const char** attributes) {
  auto& tally = *static_cast<Tally*>(data);
  tally.elements += LocalOf(name).size() > 0;
  for (const char** at = attributes; at[0]; at += 2) tally.attributes += LocalOf(at[0]).size() > 0;
}
void LeanEnd(void*, const char* name) { benchmark::DoNotOptimize(name); }
void LeanText(void* data, const char*, int length) {
  static_cast<Tally*>(data)->textBytes += static_cast<std::size_t>(length);
}

class StreamTally final : public XmlHandler {
 public:
  Tally tally;
  void Start(const XmlStream&, const XmlTag& tag) override {
    tally.elements += tag.Name().size() > 0;
    tag.EachAttribute([this](std::string_view local, std::string_view, std::string_view) {
      tally.attributes += local.size() > 0;
    });
  }
  void Text(const XmlStream&, std::string_view text) override { tally.textBytes += text.size(); }
};

void Report(benchmark::State& state, const std::string& xml, const Tally& tally) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(xml.size()));
  state.counters["elements"] = static_cast<double>(tally.elements);
  state.counters["text_MB"] = static_cast<double>(tally.textBytes) / 1e6;
}

void BM_Scanner(benchmark::State& state, const char* extension) {
  const std::string& xml = SheetXml(extension);
  Tally tally;
  for (auto _ : state) {
    ScanTally handler;
    XmlScanner scanner(handler);
    FeedInPieces(xml, [&](const char* data, std::size_t size, bool last) { scanner.Feed(data, size, last); });
    tally = handler.tally;
  }
  Report(state, xml, tally);
}

void BM_LeanExpat(benchmark::State& state, const char* extension) {
  const std::string& xml = SheetXml(extension);
  Tally tally;
  for (auto _ : state) {
    Tally counted;
    XML_Parser parser = XML_ParserCreateNS(nullptr, '\x01');
    XML_SetUserData(parser, &counted);
    XML_SetElementHandler(parser, LeanStart, LeanEnd);
    XML_SetCharacterDataHandler(parser, LeanText);
    FeedInPieces(xml, [&](const char* data, std::size_t size, bool last) {
      if (XML_Parse(parser, data, static_cast<int>(size), last) != XML_STATUS_OK)
        state.SkipWithError("not XML");
    });
    XML_ParserFree(parser);
    tally = counted;
  }
  Report(state, xml, tally);
}

void BM_XmlStream(benchmark::State& state, const char* extension) {
  const std::string& xml = SheetXml(extension);
  Tally tally;
  for (auto _ : state) {
    StreamTally handler;
    XmlStream stream(handler);
    FeedInPieces(xml, [&](const char* data, std::size_t size, bool last) { stream.Feed(data, size, last); });
    tally = handler.tally;
  }
  Report(state, xml, tally);
}

BENCHMARK_CAPTURE(BM_Scanner, xlsx_sheet, ".xlsx")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_LeanExpat, xlsx_sheet, ".xlsx")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_XmlStream, xlsx_sheet, ".xlsx")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Scanner, ods_content, ".ods")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_LeanExpat, ods_content, ".ods")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_XmlStream, ods_content, ".ods")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace orvanel

BENCHMARK_MAIN();
