#pragma once
// Tr for the widgets: the shown form of a Russian text as a QString.

#include <QString>
#include <string>

#include "tables/ui_text.h"

namespace orvanel {

inline QString Shown(const char* russian) { return QString::fromUtf8(Tr(russian)); }

namespace shown_text_detail {
inline std::string Argument(const QString& text) { return text.toStdString(); }
template <typename Value>
const Value& Argument(const Value& value) {
  return value;
}
}  // namespace shown_text_detail

// Shown(pattern) with its {0}, {1}, ... filled by args (texts or numbers).
template <typename... Args>
QString Shown(const char* pattern, const Args&... args) {
  return QString::fromStdString(Tr(pattern, shown_text_detail::Argument(args)...));
}

}  // namespace orvanel
