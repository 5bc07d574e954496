#include "grid_order.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "tables/cell_encoding.h"

namespace orvanel {
namespace {

// Key bytes. A text's key gives each character a weight: any other
// character its own weight below 0x80 (in byte order), a run of digits the
// marker 0x80, its length and its digits without leading zeros, letters
// their place in the alphabet above it. A number cell's key is the class
// byte 0 and the value's eight bytes, most significant first; a cell of a
// number column that holds no number has the class byte 1 and its text's
// key.
constexpr std::uint8_t kDigitRun = 0x80;
constexpr std::uint8_t kFirstCyrillic = 0x81;  // а, 33 letters with ё
constexpr std::uint8_t kFirstLatin = kFirstCyrillic + 33;
constexpr std::uint8_t kNumberClass = 0;
constexpr std::uint8_t kTextClass = 1;
// Before a character cp1251 lacks, which weighs after every letter by its
// UTF-8 bytes (in the order of its code point).
constexpr std::uint8_t kBeyondCp1251 = 0xFF;

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// A letter's weight: а to я with ё after е, then a to z, either case; -1
// for a byte that is no letter.
int LetterWeight(int c) {
  if (c == 0xA8 || c == 0xB8) return kFirstCyrillic + 6;  // Ё ё after е
  if (c >= 0xC0) {
    const int k = (c - 0xC0) % 32;  // А-Я and а-я
    return kFirstCyrillic + (k <= 5 ? k : k + 1);
  }
  if (c >= 'A' && c <= 'Z') return kFirstLatin + (c - 'A');
  if (c >= 'a' && c <= 'z') return kFirstLatin + (c - 'a');
  return -1;
}

// The weight of each cp1251 byte that is no digit: other characters in
// byte order below the digits, letters above them.
const std::array<std::uint8_t, 256>& Weights() {
  static const std::array<std::uint8_t, 256> weights = [] {
    std::array<std::uint8_t, 256> w{};
    std::uint8_t other = 1;
    for (int c = 1; c < 256; ++c) {
      if (IsDigit(static_cast<unsigned char>(c))) continue;
      const int letter = LetterWeight(c);
      w[static_cast<std::size_t>(c)] = letter >= 0 ? static_cast<std::uint8_t>(letter) : other++;
    }
    return w;
  }();
  return weights;
}

// The keys of the rows, one after the other in one buffer.
class Keys {
 public:
  explicit Keys(std::size_t rows) { offsets_.reserve(rows + 1), offsets_.push_back(0); }

  void AddText(std::string_view text) {
    const auto& weights = Weights();
    for (std::size_t i = 0; i < text.size();) {
      const auto c = static_cast<unsigned char>(text[i]);
      if (!IsDigit(c)) {
        bytes_.push_back(weights[c]);
        ++i;
        continue;
      }
      std::size_t end = i;
      while (end < text.size() && IsDigit(static_cast<unsigned char>(text[end]))) ++end;
      std::size_t first = i;
      while (first + 1 < end && text[first] == '0') ++first;  // 007 as 7
      bytes_.push_back(kDigitRun);
      bytes_.push_back(static_cast<std::uint8_t>(std::min<std::size_t>(end - first, 255)));
      bytes_.insert(bytes_.end(), text.begin() + static_cast<std::ptrdiff_t>(first),
                    text.begin() + static_cast<std::ptrdiff_t>(end));
      i = end;
    }
  }
  // A UTF-16 cell's text (WTF-8) keyed as its cp1251 form is where it has
  // one; a character cp1251 lacks weighs after every letter.
  void AddUtf16Text(std::string_view wtf8) {
    if (const auto cp1251 = TextToCell(TextEncoding::Cp1251, wtf8)) return AddText(*cp1251);
    std::string run;  // the characters cp1251 has, since the last it lacks
    for (std::size_t i = 0; i < wtf8.size();) {
      std::size_t end = i + 1;
      while (end < wtf8.size() && (static_cast<unsigned char>(wtf8[end]) & 0xC0) == 0x80) ++end;
      const std::string_view character = wtf8.substr(i, end - i);
      i = end;
      if (AppendTextAsCell(run, TextEncoding::Cp1251, character)) continue;
      AddText(run);
      run.clear();
      bytes_.push_back(kBeyondCp1251);
      bytes_.insert(bytes_.end(), character.begin(), character.end());
    }
    AddText(run);
  }
  void AddByte(std::uint8_t byte) { bytes_.push_back(byte); }
  void AddNumber(std::uint64_t ordered) {
    bytes_.push_back(kNumberClass);
    for (int shift = 56; shift >= 0; shift -= 8)
      bytes_.push_back(static_cast<std::uint8_t>(ordered >> shift));
  }
  void EndRow() { offsets_.push_back(bytes_.size()); }

  std::string_view At(int row) const {
    const std::size_t begin = offsets_[static_cast<std::size_t>(row)];
    return {reinterpret_cast<const char*>(bytes_.data()) + begin,
            offsets_[static_cast<std::size_t>(row) + 1] - begin};
  }

 private:
  std::vector<std::uint8_t> bytes_;
  std::vector<std::size_t> offsets_;
};

// A decimal number (an optional minus, digits), as a key that orders by
// value; nothing for another text.
std::optional<std::uint64_t> DecimalKey(std::string_view text) {
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  while (text.size() > 1 && text.front() == '0') text.remove_prefix(1);
  if (text.empty() || text.size() > 18) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (!IsDigit(static_cast<unsigned char>(c))) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return static_cast<std::uint64_t>(negative ? -value : value) ^ (std::uint64_t{1} << 63);
}

// Up to sixteen hex digits, as a key that orders by value.
std::optional<std::uint64_t> HexKey(std::string_view text) {
  if (text.empty() || text.size() > 16) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (digit < 0) return std::nullopt;
    value = value << 4 | static_cast<std::uint64_t>(digit);
  }
  return value;
}

enum class KeyKind { Text, Utf16Text, Decimal, Hex };

KeyKind KindOf(CellForm form) {
  if (EncodingOfForm(form) == TextEncoding::Utf16) return KeyKind::Utf16Text;
  switch (form) {
    case CellForm::DecimalByte:
    case CellForm::DecimalDword:
      return KeyKind::Decimal;
    case CellForm::HexDword:
    case CellForm::HexNumber:
    case CellForm::HexBytes:
      return KeyKind::Hex;
    default:
      return KeyKind::Text;
  }
}

Keys MakeKeys(const CellTable& table, int column, int rows, KeyKind kind) {
  Keys keys(static_cast<std::size_t>(rows));
  for (int row = 0; row < rows; ++row) {
    const std::string_view cell = table.CellRef(column, row);
    if (kind == KeyKind::Text) {
      keys.AddText(cell);
    } else if (kind == KeyKind::Utf16Text) {
      keys.AddUtf16Text(cell);
    } else if (const auto number = kind == KeyKind::Decimal ? DecimalKey(cell) : HexKey(cell)) {
      keys.AddNumber(*number);
    } else {
      keys.AddByte(kTextClass);
      keys.AddText(cell);
    }
    keys.EndRow();
  }
  return keys;
}

// A stable most-significant-byte-first radix sort of rows by their keys:
// each range of rows whose keys agree so far is split by the next byte;
// small ranges are finished by insertion. Each row carries the next eight
// bytes of its key, so that a split reads the rows in order and goes to
// the keys only every eighth byte. A key that has ended reads as zero
// bytes, which orders it first: no key of a text holds a zero byte, and
// the keys of numbers, which do, are all of one length.
class RadixSort {
 public:
  RadixSort(const Keys& keys, bool descending) : keys_(keys), descending_(descending) {}

  // Sorts rows 0 to rows - 1; Ties() then gives the ranges of the result
  // whose keys are equal.
  std::vector<int> Sort(std::size_t rows) {
    items_.resize(rows);
    for (std::size_t i = 0; i < rows; ++i) {
      items_[i].row = static_cast<int>(i);
      items_[i].length = keys_.At(static_cast<int>(i)).size();
      Load(items_[i], 0);
    }
    scratch_.resize(rows);
    std::vector<Range> pending{{0, rows, 0}};
    while (!pending.empty()) {
      const Range range = pending.back();
      pending.pop_back();
      if (range.depth % kChunk == 0 && range.depth > 0)
        for (std::size_t i = range.begin; i < range.end; ++i) Load(items_[i], range.depth);
      if (range.end - range.begin <= kInsertionRows)
        InsertionSort(range);
      else
        Split(range, pending);
    }
    std::vector<int> order(rows);
    for (std::size_t i = 0; i < rows; ++i) order[i] = items_[i].row;
    return order;
  }
  const std::vector<std::pair<std::size_t, std::size_t>>& Ties() const { return ties_; }

 private:
  static constexpr std::size_t kChunk = 8;
  static constexpr std::size_t kInsertionRows = 32;
  static constexpr std::size_t kBuckets = 256;
  struct Item {
    std::uint64_t chunk;  // key bytes depth - depth % 8 on, the first one highest
    std::size_t length;   // of the whole key
    int row;
  };
  struct Range {
    std::size_t begin, end, depth;
  };

  void Load(Item& item, std::size_t depth) const {
    const std::string_view key = keys_.At(item.row);
    std::uint64_t chunk = 0;
    for (std::size_t i = 0; i < kChunk; ++i)
      chunk = chunk << 8 | (depth + i < key.size() ? static_cast<unsigned char>(key[depth + i]) : 0U);
    item.chunk = chunk;
  }
  static std::size_t Byte(const Item& item, std::size_t depth) {
    return static_cast<std::size_t>(item.chunk >> (8 * (kChunk - 1 - depth % kChunk))) & 0xFFU;
  }
  bool Before(const Item& a, const Item& b, std::size_t depth) const {
    const std::string_view ka = keys_.At(a.row).substr(std::min(depth, a.length));
    const std::string_view kb = keys_.At(b.row).substr(std::min(depth, b.length));
    return descending_ ? kb < ka : ka < kb;
  }
  void InsertionSort(const Range& range) {
    for (std::size_t i = range.begin + 1; i < range.end; ++i) {
      const Item item = items_[i];
      std::size_t j = i;
      for (; j > range.begin && Before(item, items_[j - 1], range.depth); --j) items_[j] = items_[j - 1];
      items_[j] = item;
    }
    for (std::size_t begin = range.begin; begin < range.end;) {
      std::size_t end = begin + 1;
      while (end < range.end && !Before(items_[begin], items_[end], range.depth) &&
             !Before(items_[end], items_[begin], range.depth))
        ++end;
      if (end - begin > 1) ties_.emplace_back(begin, end);
      begin = end;
    }
  }
  // Whether a key of the range goes on past depth: the range of keys that
  // read zero there is split further only then.
  bool GoesOn(std::size_t begin, std::size_t end, std::size_t depth) const {
    for (std::size_t i = begin; i < end; ++i)
      if (items_[i].length > depth) return true;
    return false;
  }
  void Split(const Range& range, std::vector<Range>& pending) {
    std::array<std::size_t, kBuckets> counts{};
    for (std::size_t i = range.begin; i < range.end; ++i) ++counts[Byte(items_[i], range.depth)];
    const std::size_t size = range.end - range.begin;
    // Keys that all agree here need no moving: on to the next byte.
    const auto only = std::find(counts.begin(), counts.end(), size);
    if (only != counts.end()) {
      if (only != counts.begin() || GoesOn(range.begin, range.end, range.depth))
        pending.push_back({range.begin, range.end, range.depth + 1});
      else
        ties_.emplace_back(range.begin, range.end);
      return;
    }
    std::array<std::size_t, kBuckets> starts{};
    std::size_t at = range.begin;
    for (std::size_t n = 0; n < kBuckets; ++n) {
      const std::size_t bucket = descending_ ? kBuckets - 1 - n : n;
      starts[bucket] = at;
      at += counts[bucket];
    }
    std::array<std::size_t, kBuckets> next = starts;
    for (std::size_t i = range.begin; i < range.end; ++i)
      scratch_[next[Byte(items_[i], range.depth)]++] = items_[i];
    std::copy(scratch_.begin() + static_cast<std::ptrdiff_t>(range.begin),
              scratch_.begin() + static_cast<std::ptrdiff_t>(range.end),
              items_.begin() + static_cast<std::ptrdiff_t>(range.begin));
    for (std::size_t bucket = 0; bucket < kBuckets; ++bucket) {
      const std::size_t begin = starts[bucket], end = begin + counts[bucket];
      if (end - begin < 2) continue;
      if (bucket != 0 || GoesOn(begin, end, range.depth))
        pending.push_back({begin, end, range.depth + 1});
      else
        ties_.emplace_back(begin, end);
    }
  }

  const Keys& keys_;
  bool descending_;
  std::vector<Item> items_;
  std::vector<Item> scratch_;
  std::vector<std::pair<std::size_t, std::size_t>> ties_;
};

// Rows of equal text keys (the ties) are ordered by their texts' bytes
// (capitals first), where the texts differ at all; equal numbers keep
// their order.
void OrderTies(const CellTable& table, int column, const Keys& keys, KeyKind kind, bool descending,
               const std::vector<std::pair<std::size_t, std::size_t>>& ties, std::vector<int>& rows) {
  for (const auto& [begin, end] : ties) {
    const std::string_view key = keys.At(rows[begin]);
    const bool number = kind == KeyKind::Decimal || kind == KeyKind::Hex;
    if (number && !key.empty() && key.front() == static_cast<char>(kNumberClass)) continue;
    const std::string_view first = table.CellRef(column, rows[begin]);
    bool textsDiffer = false;
    for (std::size_t i = begin + 1; i < end && !textsDiffer; ++i)
      textsDiffer = table.CellRef(column, rows[i]) != first;
    if (textsDiffer)
      std::stable_sort(rows.begin() + static_cast<std::ptrdiff_t>(begin),
                       rows.begin() + static_cast<std::ptrdiff_t>(end), [&](int a, int b) {
                         const std::string_view ta = table.CellRef(column, a), tb = table.CellRef(column, b);
                         return descending ? tb < ta : ta < tb;
                       });
  }
}

}  // namespace

std::vector<int> SortedRows(const CellTable& table, int column, CellForm form, bool descending) {
  const int rows = std::max(table.RowCount() - 1, 0);
  const KeyKind kind = KindOf(form);
  const Keys keys = MakeKeys(table, column, rows, kind);
  RadixSort radix(keys, descending);
  std::vector<int> order = radix.Sort(static_cast<std::size_t>(rows));
  OrderTies(table, column, keys, kind, descending, radix.Ties(), order);
  return order;
}

}  // namespace orvanel
