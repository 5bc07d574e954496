#pragma once
// Qt's text and the tables' cp1251 cells, both ways.

#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace orvanel {

// Every cp1251 byte as its character.
QString Cp1251ToQString(std::string_view text);

// The text in cp1251 (a combining mark joined to its letter where cp1251
// has the pair as one character); nothing when a character has no cp1251
// byte.
std::optional<std::string> QStringToCp1251(const QString& text);

}  // namespace orvanel
