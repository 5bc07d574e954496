// The reading half of po_text.h: PO text read line by line, each entry
// handed out when the next one begins, so that only one is held.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "po_text.h"
#include "shell/user_error.h"
#include "tables/ui_text.h"

namespace orvanel {
namespace {

[[noreturn]] void Refuse(int line, const std::string& why) {
  throw UserError(Tr("не читается как PO-файл: {0}.", Tr("строка {0}: ", line) + why));
}

// The length of the UTF-8 character that starts with lead; 0 for a byte
// that starts none.
std::size_t CharacterLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xC2) return 0;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return lead < 0xF5 ? 4 : 0;
}

// Whether the bytes of one character, as long as its lead says, are well
// formed: the second byte's range excludes overlong forms, surrogates and
// code points past U+10FFFF, and every further byte continues it.
bool WellFormedCharacter(std::string_view character) {
  if (character.size() == 1) return true;
  const auto lead = static_cast<unsigned char>(character[0]);
  const auto second = static_cast<unsigned char>(character[1]);
  const unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
  const unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
  if (second < low || second > high) return false;
  return std::all_of(character.begin() + 2, character.end(),
                     [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; });
}

// The position of the first byte of text that is no part of well-formed
// UTF-8; text.size() when all is.
std::size_t FirstBadUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++at;
      continue;
    }
    const std::size_t length = CharacterLength(static_cast<unsigned char>(text[at]));
    if (length == 0 || at + length > text.size() || !WellFormedCharacter(text.substr(at, length))) return at;
    at += length;
  }
  return text.size();
}

std::string_view SkipBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r'))
    text.remove_prefix(1);
  return text;
}

bool StartsWith(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Appends the character that the escape at text[at] (after its backslash)
// stands for to value and returns the position after it.
std::size_t AppendEscape(std::string_view text, std::size_t at, int line, std::string& value) {
  const char e = text[at++];
  switch (e) {
    case 'n':
      value += '\n';
      return at;
    case 't':
      value += '\t';
      return at;
    case 'r':
      value += '\r';
      return at;
    case 'a':
      value += '\a';
      return at;
    case 'b':
      value += '\b';
      return at;
    case 'f':
      value += '\f';
      return at;
    case 'v':
      value += '\v';
      return at;
    case '\\':
    case '"':
      value += e;
      return at;
    default:
      break;
  }
  int code = 0;
  if (e == 'x' && at < text.size() && HexValue(text[at]) >= 0) {
    while (at < text.size() && HexValue(text[at]) >= 0) code = code * 16 + HexValue(text[at++]);
  } else if (e >= '0' && e <= '7') {
    code = e - '0';
    for (int n = 1; n < 3 && at < text.size() && text[at] >= '0' && text[at] <= '7'; ++n)
      code = code * 8 + (text[at++] - '0');
  } else {
    Refuse(line, Tr("неверная escape-последовательность «\\{0}»", std::string(1, e)));
  }
  value += static_cast<char>(code & 0xFF);
  return at;
}

// Appends the string that starts with the quote at text[0] to value,
// undoing its escapes, and returns the position after its closing quote.
std::size_t AppendString(std::string_view text, int line, std::string& value) {
  if (text.empty() || text.front() != '"') Refuse(line, Tr("ожидалась строка в кавычках"));
  for (std::size_t at = 1;;) {
    const std::size_t stop = text.find_first_of("\"\\", at);
    if (stop == std::string_view::npos || (text[stop] == '\\' && stop + 1 >= text.size()))
      Refuse(line, Tr("строка в кавычках не закрыта"));
    value.append(text.substr(at, stop - at));
    if (text[stop] == '"') {
      // A zero, as a byte or as an escape, would end the text for every C
      // reader of the file, gettext's own among them: no text holds one.
      if (value.find('\0') != std::string::npos) Refuse(line, Tr("в строке нулевой знак"));
      return stop + 1;
    }
    at = AppendEscape(text, stop + 1, line, value);
  }
}

// Appends the strings of a line ("\"a\" \"b\"") to value; text is what
// follows the keyword.
void AppendStrings(std::string_view text, int line, std::string& value) {
  text = SkipBlanks(text);
  if (text.empty()) Refuse(line, Tr("ожидалась строка в кавычках"));
  while (!text.empty() && text.front() != '#')
    text = SkipBlanks(text.substr(AppendString(text, line, value)));
}

// The flags of a "#," line that an entry keeps.
void ReadFlags(std::string_view text, PoEntry& entry) {
  while (!text.empty()) {
    const std::size_t end = std::min(text.find(','), text.size());
    std::string_view flag = SkipBlanks(text.substr(0, end));
    while (!flag.empty() && (flag.back() == ' ' || flag.back() == '\t' || flag.back() == '\r'))
      flag.remove_suffix(1);
    if (flag == "fuzzy") entry.fuzzy = true;
    if (flag == "c-format") entry.cFormat = true;
    if (flag == "no-c-format") entry.cFormat = false;
    text.remove_prefix(std::min(end + 1, text.size()));
  }
}

// Where a key (context and original) was read, to find duplicates without
// keeping the keys: their hashes are compared, and the keys of equal ones
// read again from the text.
struct KeyPlace {
  std::uint64_t hash;
  std::size_t offset;  // the start of the entry's first keyword line
  int line;            // of its msgid
};

class Reader {
 public:
  Reader(std::string_view text, const PoHandlers* handlers) : text_(text), handlers_(handlers) {}

  // Reads entries from offset; with stopAfterKey, only the first entry's
  // context and original, for a duplicate's check.
  void Run(std::size_t offset, bool stopAfterKey) {
    std::size_t start = offset;
    std::size_t passed = 0;
    while (start < text_.size()) {
      std::size_t end = text_.find('\n', start);
      if (end == std::string_view::npos) end = text_.size();
      ++line_;
      lineStart_ = start;
      Line(text_.substr(start, end - start), start);
      if (stopAfterKey && state_ >= State::Msgstr) return;
      start = end + 1;
      if (handlers_ && handlers_->passed && start - passed >= (1u << 20)) {
        handlers_->passed(checked_);
        passed = start;
      }
    }
    if (stopAfterKey) return;
    lineStart_ = text_.size();
    Finish();
    CheckText(text_.size());
    CheckDuplicates();
  }

  const PoEntry& Current() const { return entry_; }
  bool CurrentHasContext() const { return hasContext_; }

 private:
  enum class State { Comments, Context, Id, Plural, Msgstr };
  enum class Field { None, Previous, PreviousOther, Context, Id, Plural, Msgstr, Other };

  void Line(std::string_view text, std::size_t offset) {
    std::string_view rest = SkipBlanks(text);
    if (rest.empty()) return;
    bool obsolete = false;
    if (StartsWith(rest, "#~")) {
      obsolete = true;
      rest = rest.substr(2);
      // The previous original of an obsolete entry is of no use.
      if (!rest.empty() && rest.front() == '|') return;
      rest = SkipBlanks(rest);
      if (rest.empty()) return;
    }
    if (rest.front() == '#') {
      Comment(rest, offset);
      return;
    }
    if (rest.front() == '"') {
      Continue(rest);
      return;
    }
    Keyword(rest, offset, obsolete);
  }

  void Comment(std::string_view text, std::size_t offset) {
    if (state_ == State::Msgstr) Finish();
    if (state_ == State::Comments && !started_) Begin(offset);
    if (StartsWith(text, "#,")) {
      ReadFlags(text.substr(2), entry_);
    } else if (StartsWith(text, "#|")) {
      std::string_view rest = SkipBlanks(text.substr(2));
      if (StartsWith(rest, "msgid_plural") || StartsWith(rest, "msgctxt")) {
        field_ = Field::PreviousOther;
        scratch_.clear();
        AppendStrings(rest.substr(StartsWith(rest, "msgctxt") ? 7 : 12), line_, scratch_);
      } else if (StartsWith(rest, "msgid")) {
        field_ = Field::Previous;
        entry_.previous.clear();
        AppendStrings(rest.substr(5), line_, entry_.previous);
      } else if (!rest.empty() && rest.front() == '"') {
        if (field_ == Field::Previous)
          AppendStrings(rest, line_, entry_.previous);
        else if (field_ == Field::PreviousOther)
          AppendStrings(rest, line_, scratch_);
        else
          Refuse(line_, Tr("строка без ключевого слова"));
      }
    } else {
      field_ = Field::None;  // comments, references: not read back
    }
  }

  void Continue(std::string_view text) {
    switch (field_) {
      case Field::Context:
        AppendStrings(text, line_, entry_.context);
        break;
      case Field::Id:
        AppendStrings(text, line_, entry_.original);
        break;
      case Field::Msgstr:
        AppendStrings(text, line_, entry_.translation);
        break;
      case Field::Plural:
      case Field::Other:
        scratch_.clear();
        AppendStrings(text, line_, scratch_);
        break;
      default:
        Refuse(line_, Tr("строка без ключевого слова"));
    }
  }

  void Keyword(std::string_view text, std::size_t offset, bool obsolete) {
    const std::size_t end = std::min(text.find_first_of(" \t\"["), text.size());
    const std::string_view word = text.substr(0, end);
    const std::string_view rest = text.substr(end);
    if (word == "msgctxt" || word == "msgid") {
      Key(word, rest, offset, obsolete);
    } else if (word == "msgid_plural") {
      if (state_ != State::Id) Refuse(line_, Tr("msgid_plural без msgid"));
      state_ = State::Plural;
      field_ = Field::Plural;
      scratch_.clear();
      AppendStrings(rest, line_, scratch_);
    } else if (word == "msgstr") {
      Msgstr(rest);
    } else if (word == "domain") {
      if (state_ == State::Msgstr) Finish();
      scratch_.clear();
      AppendStrings(rest, line_, scratch_);
      otherDomain_ = scratch_ != "messages";
      field_ = Field::None;
    } else {
      Refuse(line_, Tr("неизвестное ключевое слово «{0}»", std::string(word)));
    }
  }

  // A msgctxt or msgid line: the start of an entry, or its msgid.
  void Key(std::string_view word, std::string_view rest, std::size_t offset, bool obsolete) {
    if (state_ == State::Msgstr) Finish();
    if (state_ == State::Id || state_ == State::Plural || (state_ == State::Context && word == "msgctxt"))
      Refuse(line_, Tr("нет msgstr у предыдущей записи"));
    if (!started_) Begin(offset);
    obsolete_ = obsolete_ || obsolete;
    if (word == "msgctxt") {
      state_ = State::Context;
      field_ = Field::Context;
      hasContext_ = true;
      AppendStrings(rest, line_, entry_.context);
    } else {
      state_ = State::Id;
      field_ = Field::Id;
      idLine_ = line_;
      AppendStrings(rest, line_, entry_.original);
    }
  }

  // A msgstr line, or msgstr[N] of a plural entry: the first form is the
  // translation, the further ones are checked and not kept.
  void Msgstr(std::string_view rest) {
    std::string_view form = "[0]";
    if (!rest.empty() && rest.front() == '[') {
      const std::size_t close = rest.find(']');
      if (close == std::string_view::npos) Refuse(line_, Tr("ожидалась строка в кавычках"));
      form = rest.substr(0, close + 1);
      rest = rest.substr(close + 1);
    }
    if (form != "[0]") {
      if (state_ != State::Msgstr) Refuse(line_, Tr("msgstr без msgid"));
      field_ = Field::Other;
      scratch_.clear();
      AppendStrings(rest, line_, scratch_);
      return;
    }
    if (state_ != State::Id && state_ != State::Plural) Refuse(line_, Tr("msgstr без msgid"));
    state_ = State::Msgstr;
    field_ = Field::Msgstr;
    entry_.line = line_;
    AppendStrings(rest, line_, entry_.translation);
  }

  void Begin(std::size_t offset) {
    started_ = true;
    entryOffset_ = offset;
  }

  // Hands out the entry read, if any, and starts the next.
  void Finish() {
    if (state_ == State::Id || state_ == State::Plural || state_ == State::Context)
      Refuse(line_, Tr("нет msgstr у записи"));
    if (state_ == State::Msgstr && !obsolete_ && !otherDomain_) Deliver();
    CheckText(lineStart_);
    entry_ = PoEntry{};
    state_ = State::Comments;
    field_ = Field::None;
    hasContext_ = obsolete_ = started_ = false;
  }

  // Refuses a byte of no UTF-8 character between the last check and end:
  // the library would keep it and write it back changed. A header's bytes
  // are checked after its charset, which names the more helpful fault.
  void CheckText(std::size_t end) {
    if (!handlers_ || end <= checked_) return;
    const std::string_view part = text_.substr(checked_, end - checked_);
    const std::size_t bad = FirstBadUtf8(part);
    if (bad < part.size()) {
      const auto lines = std::count(part.begin(), part.begin() + static_cast<std::ptrdiff_t>(bad), '\n');
      throw UserError(Tr("не читается как PO-файл: строка {0} — не текст UTF-8.",
                         checkedLine_ + static_cast<int>(lines)));
    }
    checkedLine_ += static_cast<int>(std::count(part.begin(), part.end(), '\n'));
    checked_ = end;
  }

  void Deliver() {
    std::string_view key = entry_.original;
    const std::uint64_t hash = std::hash<std::string_view>{}(entry_.context) * 31 +
                               std::hash<std::string_view>{}(key) + (hasContext_ ? 1 : 0);
    keys_.push_back({hash, entryOffset_, idLine_});
    if (!hasContext_ && entry_.original.empty()) {
      if (handlers_ && handlers_->header) handlers_->header(entry_.translation, entry_.fuzzy);
      return;
    }
    if (handlers_ && handlers_->entry) handlers_->entry(std::move(entry_));
  }

  // Refuses the second of two entries with the same context and original.
  void CheckDuplicates() {
    std::sort(keys_.begin(), keys_.end(), [](const KeyPlace& a, const KeyPlace& b) {
      return a.hash != b.hash ? a.hash < b.hash : a.line < b.line;
    });
    std::optional<int> first;
    for (std::size_t i = 1; i < keys_.size(); ++i) {
      if (keys_[i].hash != keys_[i - 1].hash) continue;
      for (std::size_t j = i; j-- > 0 && keys_[j].hash == keys_[i].hash;)
        if (SameKey(keys_[j], keys_[i]) && (!first || keys_[i].line < *first)) first = keys_[i].line;
    }
    if (first) Refuse(*first, Tr("запись повторяется (тот же msgctxt и msgid)"));
  }

  bool SameKey(const KeyPlace& a, const KeyPlace& b) const {
    Reader left(text_, nullptr), right(text_, nullptr);
    left.line_ = a.line;
    right.line_ = b.line;
    left.Run(a.offset, true);
    right.Run(b.offset, true);
    return left.hasContext_ == right.hasContext_ && left.entry_.context == right.entry_.context &&
           left.entry_.original == right.entry_.original;
  }

  std::string_view text_;
  const PoHandlers* handlers_;
  int line_ = 0;
  State state_ = State::Comments;
  Field field_ = Field::None;
  PoEntry entry_;
  std::string scratch_;
  bool hasContext_ = false, obsolete_ = false, started_ = false, otherDomain_ = false;
  std::size_t entryOffset_ = 0;
  std::size_t lineStart_ = 0;
  std::size_t checked_ = 0;  // the bytes before are UTF-8
  int checkedLine_ = 1;      // the line at checked_
  int idLine_ = 0;
  std::vector<KeyPlace> keys_;
};

}  // namespace

void ReadPoText(std::string_view text, const PoHandlers& handlers) {
  Reader reader(text, &handlers);
  reader.Run(0, false);
}

}  // namespace orvanel
