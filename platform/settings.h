#pragma once
// What the editor remembers between runs (QSettings in the user's
// configuration): column widths per table kind, the window's size and the
// folder of the last chosen file, the recent files and the language.

#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

namespace orvanel::settings {

std::optional<int> ColumnWidth(const QString& kind, int column);
void SetColumnWidth(const QString& kind, int column, int width);
std::optional<QSize> WindowSize();
void SetWindowSize(const QSize& size);
QString LastFolder();
void SetLastFolder(const QString& folder);
// The tables opened or saved last, the most recent first, at most eight.
QStringList RecentFiles();
// Puts path first among the recent files.
void AddRecentFile(const QString& path);
void RemoveRecentFile(const QString& path);
// The language chosen in the "Язык" menu: "ru", "en", or empty for the
// system's.
QString Language();
void SetLanguage(const QString& code);
// Forgets all of it.
void ForgetAll();

}  // namespace orvanel::settings
