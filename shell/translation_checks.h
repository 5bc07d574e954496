#pragma once
// The checks a translation must pass against its original: the tokens the
// game fills in or reads (placeholders, markup, escapes) must all stay, and
// the text's edges must keep their spaces. The token forms are one table
// (translation_checks.cpp); a new form is one more row there.

#include <string>
#include <string_view>
#include <vector>

namespace orvanel {

// The tokens of a UTF-8 text, in the order they stand: "$s1", "%d", "{0}",
// "<font color=\"FF0000\">", "</font>", "\\n" (a backslash and an n), and
// "\n" for a real line break.
std::vector<std::string> TextTokens(std::string_view text);

// Whether text holds a printf form (%d, %s, %5.2f, ...), for the
// "c-format" flag PO editors check.
bool HasPrintfForm(std::string_view text);

// What a translation lost or gained against its original, as short Russian
// phrases («нет «$s2»», «лишнее «%s»», «пробелы в начале не те»); empty when
// it keeps every token (in any order) and the spaces at both ends.
std::vector<std::string> TokenProblems(std::string_view original, std::string_view translation);

// The tokens of text for a comment: "$s1 $s2 <font…>"; empty when none.
std::string TokenList(std::string_view text);

}  // namespace orvanel
