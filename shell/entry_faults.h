#pragma once
// The faults of one input, gathered in one pass so that a user mends them
// all at once: the first ones are named, the rest counted.

#include <cstddef>
#include <string>
#include <vector>

namespace orvanel {

class EntryFaults {
 public:
  static constexpr std::size_t kNamed = 20;

  // One fault, "строка 12 (1000|name): …".
  void Add(std::string fault);
  bool Empty() const { return count_ == 0; }
  std::size_t Count() const { return count_; }
  // Throws a UserError that lists the named faults, one a line, and how many
  // more there were, and ends in outcome («таблица не записана»).
  void ThrowIfAny(const std::string& outcome) const;
  // The same for faults that are whole messages: one is thrown as it is,
  // several under a line that counts them.
  void ThrowMessagesIfAny() const;

 private:
  std::vector<std::string> named_;
  std::size_t count_ = 0;
};

}  // namespace orvanel
