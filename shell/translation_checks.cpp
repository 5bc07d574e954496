#include "translation_checks.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "tables/ui_text.h"

namespace orvanel {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::size_t Digits(std::string_view text, std::size_t from) {
  std::size_t end = from;
  while (end < text.size() && IsDigit(text[end])) ++end;
  return end - from;
}

// "$s1", "$c2": the game's numbered fields.
std::size_t DollarField(std::string_view rest) {
  if (rest.size() < 3 || rest[0] != '$' || !IsAsciiLetter(rest[1])) return 0;
  const std::size_t digits = Digits(rest, 2);
  return digits == 0 ? 0 : 2 + digits;
}

// printf conversions: "%d", "%5.2f", "%1$s", "%%". A space is not taken as a
// flag, so that "100% damage" holds no token.
std::size_t PrintfConversion(std::string_view rest) {
  if (rest.size() < 2 || rest[0] != '%') return 0;
  if (rest[1] == '%') return 2;
  std::size_t at = 1;
  const std::size_t position = Digits(rest, at);
  if (position > 0 && at + position < rest.size() && rest[at + position] == '$') at += position + 1;
  while (at < rest.size() && std::string_view("-+#0'").find(rest[at]) != std::string_view::npos) ++at;
  if (at < rest.size() && rest[at] == '*')
    ++at;
  else
    at += Digits(rest, at);
  if (at < rest.size() && rest[at] == '.') {
    ++at;
    if (at < rest.size() && rest[at] == '*')
      ++at;
    else
      at += Digits(rest, at);
  }
  for (std::string_view length : {"hh", "ll", "h", "l", "L", "j", "z", "t"})
    if (rest.substr(at, length.size()) == length) {
      at += length.size();
      break;
    }
  if (at >= rest.size() || std::string_view("diouxXeEfFgGaAcsp").find(rest[at]) == std::string_view::npos)
    return 0;
  return at + 1;
}

// "{0}": numbered arguments.
std::size_t NumberedArgument(std::string_view rest) {
  if (rest.empty() || rest[0] != '{') return 0;
  const std::size_t digits = Digits(rest, 1);
  return digits > 0 && 1 + digits < rest.size() && rest[1 + digits] == '}' ? digits + 2 : 0;
}

// "<font color=\"FF0000\">", "</font>", "<br/>": markup, attributes included.
std::size_t MarkupTag(std::string_view rest) {
  if (rest.size() < 3 || rest[0] != '<') return 0;
  const std::size_t name = rest[1] == '/' ? 2 : 1;
  if (name >= rest.size() || !IsAsciiLetter(rest[name])) return 0;
  for (std::size_t at = name; at < rest.size(); ++at) {
    if (rest[at] == '>') return at + 1;
    if (rest[at] == '<' || rest[at] == '\n') return 0;
  }
  return 0;
}

// A backslash and an n: a line break the game makes of two characters.
std::size_t EscapedLineBreak(std::string_view rest) { return rest.substr(0, 2) == "\\n" ? 2 : 0; }

std::size_t RealLineBreak(std::string_view rest) { return !rest.empty() && rest[0] == '\n' ? 1 : 0; }

struct TokenForm {
  std::size_t (*match)(std::string_view rest);  // the token's length at the start of rest, or 0
  bool printf;                                  // a printf form, for the c-format flag
};

// Every form of token a translation must keep.
constexpr TokenForm kTokenForms[] = {
    {DollarField, false}, {PrintfConversion, true},  {NumberedArgument, false},
    {MarkupTag, false},   {EscapedLineBreak, false}, {RealLineBreak, false},
};

// Where the next token may start at or after from: at one of the first
// characters of the forms above; the text between holds no token and is
// skipped at once. text.size() when there is none.
std::size_t NextTokenStart(std::string_view text, std::size_t from) {
  constexpr std::string_view kStarts = "$%{<\\\n";
  while (from < text.size() && kStarts.find(text[from]) == std::string_view::npos) ++from;
  return from;
}

template <typename Visit>
void ForEachToken(std::string_view text, Visit visit) {
  for (std::size_t at = NextTokenStart(text, 0); at < text.size();) {
    std::size_t length = 0;
    for (const TokenForm& form : kTokenForms) {
      length = form.match(text.substr(at));
      if (length > 0) {
        visit(text.substr(at, length), form);
        break;
      }
    }
    at = NextTokenStart(text, at + (length > 0 ? length : 1));
  }
}

bool IsEdgeSpace(char c) { return c == ' ' || c == '\t'; }

std::string_view LeadingSpaces(std::string_view text) {
  std::size_t end = 0;
  while (end < text.size() && IsEdgeSpace(text[end])) ++end;
  return text.substr(0, end);
}

std::string_view TrailingSpaces(std::string_view text) {
  std::size_t begin = text.size();
  while (begin > 0 && IsEdgeSpace(text[begin - 1])) --begin;
  return text.substr(begin);
}

// How a token is named in a message: a real line break has no face of its own.
std::string Shown(const std::string& token) { return token == "\n" ? Tr("перевод строки") : token; }

}  // namespace

std::vector<std::string> TextTokens(std::string_view text) {
  std::vector<std::string> tokens;
  ForEachToken(text, [&](std::string_view token, const TokenForm&) { tokens.emplace_back(token); });
  return tokens;
}

bool HasPrintfForm(std::string_view text) {
  bool found = false;
  ForEachToken(text, [&](std::string_view, const TokenForm& form) { found = found || form.printf; });
  return found;
}

std::vector<std::string> TokenProblems(std::string_view original, std::string_view translation) {
  const std::vector<std::string> originalTokens = TextTokens(original);
  const std::vector<std::string> translationTokens = TextTokens(translation);
  std::map<std::string, int> balance;  // > 0: lost in the translation; < 0: added
  for (const std::string& token : originalTokens) ++balance[token];
  for (const std::string& token : translationTokens) --balance[token];
  // Each token is named once, the lost ones in the original's order first.
  std::vector<std::string> problems;
  for (const std::string& token : originalTokens)
    if (int& count = balance[token]; count > 0) {
      problems.push_back(Tr("нет «{0}»", Shown(token)));
      count = 0;
    }
  for (const std::string& token : translationTokens)
    if (int& count = balance[token]; count < 0) {
      problems.push_back(Tr("лишнее «{0}»", Shown(token)));
      count = 0;
    }
  if (!translation.empty()) {
    if (LeadingSpaces(original) != LeadingSpaces(translation))
      problems.push_back(Tr("пробелы в начале не как в оригинале"));
    if (TrailingSpaces(original) != TrailingSpaces(translation))
      problems.push_back(Tr("пробелы в конце не как в оригинале"));
  }
  return problems;
}

std::string TokenList(std::string_view text) {
  std::string list;
  ForEachToken(text, [&](std::string_view token, const TokenForm&) {
    if (!list.empty()) list += ' ';
    list += token == "\n" ? std::string_view("\\n") : token;
  });
  return list;
}

}  // namespace orvanel
