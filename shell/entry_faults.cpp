#include "entry_faults.h"

#include "tables/ui_text.h"
#include "user_error.h"

namespace orvanel {

void EntryFaults::Add(std::string fault) {
  if (named_.size() < kNamed) named_.push_back(std::move(fault));
  ++count_;
}

void EntryFaults::ThrowIfAny(const std::string& outcome) const {
  if (count_ == 0) return;
  if (count_ == 1) throw UserError(named_.front() + "; " + outcome + ".");
  std::string text = Tr("ошибок: {0}; {1}:", count_, outcome);
  for (const std::string& fault : named_) text += "\n  " + fault;
  if (count_ > named_.size()) text += "\n  " + Tr("…и ещё {0}", count_ - named_.size());
  throw UserError(text);
}

void EntryFaults::ThrowMessagesIfAny() const {
  if (count_ == 0) return;
  if (count_ == 1) throw UserError(named_.front());
  std::string text = Tr("ошибок: {0}:", count_);
  for (const std::string& fault : named_) text += "\n  " + fault;
  if (count_ > named_.size()) text += "\n  " + Tr("…и ещё {0}", count_ - named_.size());
  throw UserError(text);
}

}  // namespace orvanel
