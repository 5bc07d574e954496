#include "monster_list.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace orvanel {
namespace {

using namespace monster_column;

constexpr std::string_view kLinkMarker = "<a href=\"monsters.php?id=";
constexpr std::string_view kQuestMark = "(Quest Monster)";
constexpr std::string_view kLevelCell = "<td align=center>";
constexpr std::string_view kPassive = "Passive";
constexpr std::string_view kAggressive = "Aggress";
constexpr std::uint64_t kMaxLevelChars = 5;
// The page has no header: scanning starts this far past where one would end.
constexpr std::uint64_t kScanSkip = 3;

struct Monster {
  std::string id, name, level;
  bool aggressive = false;
  std::uint64_t wordStart = 0;  // where the aggressiveness word begins
};

// Reads the monster whose link marker starts at p. Empty when a marker it
// needs does not occur before the end of the page; since every later monster
// would scan on from further on, none of them can be complete either.
std::optional<Monster> ReadMonster(const LoadBuffer& data, std::uint64_t p) {
  const std::uint64_t end = data.Size();
  Monster m;
  const std::uint64_t idStart = p + kLinkMarker.size();
  const std::uint64_t amp = data.Find('&', idStart);
  if (amp >= end) return std::nullopt;
  m.id = data.Slice(idStart, amp);

  // The opening tag of the link ends at the next '>' from the id's last byte
  // on (for an empty id that is the marker's '=', which is no '>').
  const std::uint64_t tagEnd = data.Find('>', amp - 1);
  if (tagEnd >= end) return std::nullopt;
  const std::uint64_t nameEnd = data.Find('<', tagEnd + 1);
  if (nameEnd >= end) return std::nullopt;
  m.name = data.Slice(tagEnd + 1, nameEnd);

  // Past the closing "</a>" a blank and the quest mark may follow.
  std::uint64_t pos = nameEnd + 4;
  if (data.Matches(pos + 1, kQuestMark)) m.name += kQuestMark;

  const std::uint64_t cell = data.FindText(kLevelCell, pos);
  if (cell >= end) return std::nullopt;
  pos = cell + kLevelCell.size();
  const std::uint64_t levelEnd = std::min(data.Find('<', pos), pos + kMaxLevelChars);
  m.level = data.Slice(pos, levelEnd);

  // "Passive" counts only before the first "Aggress": searching no further
  // keeps a long page whose monsters are all of one kind a single pass.
  const std::uint64_t aggressive = data.FindText(kAggressive, pos);
  const std::uint64_t passive = data.FindText(kPassive, pos, aggressive);
  m.wordStart = std::min(passive, aggressive);
  if (m.wordStart >= end) return std::nullopt;
  m.aggressive = aggressive < passive;
  return m;
}

}  // namespace

ReadStats ReadMonsterList(const LoadBuffer& data, CellTable& grid, Progress& progress) {
  WithReadProgress(data, progress, [&] {
    const std::int64_t endBound = EndBound(data);
    int row = 0;
    for (std::uint64_t p = CheckHeader(data) + kScanSkip; static_cast<std::int64_t>(p) < endBound; ++p) {
      if (data.Matches(p, kLinkMarker)) {
        std::optional<Monster> monster = ReadMonster(data, p);
        if (!monster) break;
        grid.SetCellText(kId, row, monster->id);
        grid.SetCellText(kName, row, monster->name);
        grid.SetCellText(kLevel, row, monster->level);
        grid.SetCellText(kAggression, row, monster->aggressive ? "Aggressive" : "Passive");
        grid.InsertRow(std::string(), ++row);
        // The scan goes on past the first byte of the aggressiveness word.
        p = monster->wordStart + 1;
      }
      progress.StepProgress(static_cast<int>(std::min<std::uint64_t>(p / 100, INT32_MAX)));
    }
  });
  return {};
}

const FileKind& MonsterListKind() {
  static const FileKind instance = [] {
    FileKind kind;
    kind.fileName = "mlist.htm";
    kind.columns = {
        {"Id", 50},
        {"Название", 150},
        {"LV", 50},
        {"аггр", 100},
    };
    kind.read = ReadMonsterList;
    return kind;
  }();
  return instance;
}

}  // namespace orvanel
