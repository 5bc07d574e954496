#include "monster_list.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "ui_text.h"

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

// Finds a text at or after a position that only grows from call to call, so
// that a page is searched once for it however many monsters ask: a search
// that found nothing, or found a place not yet passed, answers again.
class ForwardFinder {
 public:
  ForwardFinder(const LoadBuffer& data, std::string_view text) : data_(data), text_(text) {}
  std::uint64_t Next(std::uint64_t from) {
    if (!searched_ || from < searchedFrom_ || from > found_) {
      searched_ = true;
      searchedFrom_ = from;
      found_ = data_.FindText(text_, from);
    }
    return found_;
  }

 private:
  const LoadBuffer& data_;
  std::string_view text_;
  bool searched_ = false;
  std::uint64_t searchedFrom_ = 0;
  std::uint64_t found_ = 0;
};

struct Finders {
  explicit Finders(const LoadBuffer& data)
      : levelCell(data, kLevelCell), passive(data, kPassive), aggressive(data, kAggressive) {}
  ForwardFinder levelCell, passive, aggressive;
};

// The bytes [from, to) without zero bytes, which never enter a cell.
std::string CellText(const LoadBuffer& data, std::uint64_t from, std::uint64_t to) {
  std::string text = data.Slice(from, to);
  text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
  return text;
}

struct Monster {
  std::string id, name, level;
  bool aggressive = false;
  std::uint64_t wordStart = 0;  // where the aggressiveness word begins
};

// Reads the monster whose link marker starts at p. Empty when a marker it
// needs does not occur before the end of the page; since every later monster
// would scan on from further on, none of them can be complete either.
std::optional<Monster> ReadMonster(const LoadBuffer& data, std::uint64_t p, Finders& find) {
  const std::uint64_t end = data.Size();
  Monster m;
  const std::uint64_t idStart = p + kLinkMarker.size();
  const std::uint64_t amp = data.Find('&', idStart);
  if (amp >= end) return std::nullopt;
  m.id = CellText(data, idStart, amp);

  // The opening tag of the link ends at the next '>' from the id's last byte
  // on (for an empty id that is the marker's '=', which is no '>').
  const std::uint64_t tagEnd = data.Find('>', amp - 1);
  if (tagEnd >= end) return std::nullopt;
  const std::uint64_t nameEnd = data.Find('<', tagEnd + 1);
  if (nameEnd >= end) return std::nullopt;
  m.name = CellText(data, tagEnd + 1, nameEnd);

  // Past the closing "</a>" a blank and the quest mark may follow.
  std::uint64_t pos = nameEnd + 4;
  if (data.Matches(pos + 1, kQuestMark)) m.name += kQuestMark;

  const std::uint64_t cell = find.levelCell.Next(pos);
  if (cell >= end) return std::nullopt;
  pos = cell + kLevelCell.size();
  const std::uint64_t levelEnd = std::min(data.Find('<', pos), pos + kMaxLevelChars);
  m.level = CellText(data, pos, levelEnd);

  const std::uint64_t aggressive = find.aggressive.Next(pos);
  const std::uint64_t passive = find.passive.Next(pos);
  m.wordStart = std::min(passive, aggressive);
  if (m.wordStart >= end) return std::nullopt;
  m.aggressive = aggressive < passive;
  return m;
}

}  // namespace

ReadStats ReadMonsterList(const LoadBuffer& data, CellTable& grid, Progress& progress) {
  int row = 0;
  WithReadProgress(data, progress, [&] {
    const std::int64_t endBound = EndBound(data);
    Finders find(data);
    for (std::uint64_t p = CheckHeader(data) + kScanSkip; static_cast<std::int64_t>(p) < endBound; ++p) {
      if (data.Matches(p, kLinkMarker)) {
        std::optional<Monster> monster = ReadMonster(data, p, find);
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
  // A page has no frame to check; the monsters found are all it tells.
  ReadStats stats;
  stats.recordsRead = static_cast<std::uint64_t>(row);
  return stats;
}

const FileKind& MonsterListKind() {
  static const FileKind instance = [] {
    FileKind kind;
    kind.fileName = "mlist.htm";
    kind.columns = {
        {"Id", 50, "id", CellForm::Text},
        {TrNoop("Название"), 150, "name", CellForm::Text},
        {"LV", 50, "level", CellForm::Text},
        {TrNoop("аггр"), 100, "aggression", CellForm::Text},
    };
    kind.read = ReadMonsterList;
    kind.textColumns = {kName};
    kind.keyColumns = {kId};
    return kind;
  }();
  return instance;
}

}  // namespace orvanel
