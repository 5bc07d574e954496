#pragma once
// A compiled gettext catalogue (the .mo layout msgfmt writes): a sorted
// table of source texts and one of their translations, searched in place.

#include <cstdint>
#include <string_view>

namespace orvanel {

class MessageCatalogue {
 public:
  // bytes must outlive the catalogue. Bytes that are no catalogue, or whose
  // tables reach past their end, make an empty one.
  explicit MessageCatalogue(std::string_view bytes);

  std::size_t Size() const { return count_; }
  std::string_view Source(std::size_t index) const { return Text(originals_, index); }
  std::string_view Translation(std::size_t index) const { return Text(translations_, index); }
  // The translation of source, or nullptr when the catalogue lacks it or
  // holds it untranslated. The text is terminated by a zero byte.
  const char* Find(std::string_view source) const;

 private:
  std::uint32_t Word(std::size_t offset) const;
  std::string_view Text(std::size_t table, std::size_t index) const;
  bool TablesFit() const;

  std::string_view bytes_;
  bool swapped_ = false;
  std::size_t count_ = 0;
  std::size_t originals_ = 0;
  std::size_t translations_ = 0;
};

}  // namespace orvanel
