/*
 * Looks up translations directly in the bytes of a catalogue, without copying or unpacking them.
 * The constructor settles the byte order and checks both tables once; Find and the accessors then
 * rely on that check. A catalogue that fails it keeps a count of zero, so a search in it ends at
 * once with nullptr.
 */
#include "message_catalogue.h"

namespace orvanel {
namespace {

constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::uint32_t kMagicSwapped = 0xde120495;
constexpr std::size_t kHeaderBytes = 28;

std::uint32_t Swap(std::uint32_t word) {
  return (word >> 24) | ((word >> 8) & 0xff00u) | ((word << 8) & 0xff0000u) | (word << 24);
}

}  // namespace

MessageCatalogue::MessageCatalogue(std::string_view bytes) : bytes_(bytes) {
  if (bytes_.size() < kHeaderBytes) return;
  const std::uint32_t magic = Word(0);
  if (magic != kMagic && magic != kMagicSwapped) return;
  // Set before any other word is read, since Word swaps by it; the magic itself had to be read
  // unswapped.
  swapped_ = magic == kMagicSwapped;
  count_ = Word(8);
  originals_ = Word(12);
  translations_ = Word(16);
  if (!TablesFit()) count_ = 0;
}

std::uint32_t MessageCatalogue::Word(std::size_t offset) const {
  std::uint32_t word = 0;
  for (std::size_t i = 0; i < 4; ++i)
    word |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes_[offset + i])) << (8 * i);
  return swapped_ ? Swap(word) : word;
}

bool MessageCatalogue::TablesFit() const {
  const std::size_t size = bytes_.size();
  for (const std::size_t table : {originals_, translations_}) {
    // Dividing the space left avoids an overflow in count_ * 8: with 100 bytes and a table at 28,
    // 72 / 8 allows 9 entries.
    if (table > size || count_ > (size - table) / 8) return false;
    for (std::size_t i = 0; i < count_; ++i) {
      const std::size_t length = Word(table + 8 * i);
      const std::size_t offset = Word(table + 8 * i + 4);
      // Each text is followed by its terminating zero byte.
      if (offset > size || length >= size - offset || bytes_[offset + length] != '\0') return false;
    }
  }
  return true;
}

std::string_view MessageCatalogue::Text(std::size_t table, std::size_t index) const {
  return bytes_.substr(Word(table + 8 * index + 4), Word(table + 8 * index));
}

const char* MessageCatalogue::Find(std::string_view source) const {
  // msgfmt sorts the source texts bytewise.
  std::size_t low = 0;
  std::size_t high = count_;
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    const int order = Source(middle).compare(source);
    if (order == 0) {
      const std::string_view translation = Translation(middle);
      // TablesFit has found the zero byte after each text, so the bare pointer, which leads into
      // bytes_, is a terminated C string.
      return translation.empty() ? nullptr : translation.data();
    }
    if (order < 0)
      low = middle + 1;
    else
      high = middle;
  }
  return nullptr;
}

}  // namespace orvanel
