#include "kind_ranking.h"

#include <algorithm>
#include <new>

#include "file_read.h"
#include "table_io.h"

namespace orvanel {

std::vector<KindFit> RankKinds(const std::string& path, Progress& progress) {
  FileIdentity before;
  const LoadBuffer data = LoadFile(path, before);
  std::vector<KindFit> fits;
  for (const FileKind* kind : AllFileKinds()) {
    if (!kind->read) continue;
    KindFit fit{kind, {}};
    try {
      Grid scratch;
      PrepareGrid(scratch, *kind);
      fit.stats = kind->read(data, scratch, progress);
    } catch (const std::bad_alloc&) {
      fit.stats = ReadStats{};  // a reading too large for memory fits nothing
      fit.stats.framed = true;
    }
    fits.push_back(fit);
  }
  RefuseChangedFile(data, path, before);
  const auto better = [](const KindFit& a, const KindFit& b) {
    if (a.stats.Fits() != b.stats.Fits()) return a.stats.Fits();
    if (!a.stats.Fits()) return false;
    if (a.stats.framed != b.stats.framed) return a.stats.framed;
    return a.stats.textsEndedAtZero < b.stats.textsEndedAtZero;
  };
  std::stable_sort(fits.begin(), fits.end(), better);
  return fits;
}

}  // namespace orvanel
