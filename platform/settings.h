#pragma once
// What the editor remembers between runs (QSettings in the user's
// configuration): column widths per table kind, the window's size and the
// folder of the last chosen file.

#include <QSize>
#include <QString>
#include <optional>

namespace orvanel::settings {

std::optional<int> ColumnWidth(const QString& kind, int column);
void SetColumnWidth(const QString& kind, int column, int width);
std::optional<QSize> WindowSize();
void SetWindowSize(const QSize& size);
QString LastFolder();
void SetLastFolder(const QString& folder);
// Forgets all of it.
void ForgetAll();

}  // namespace orvanel::settings
