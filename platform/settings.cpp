/*
 * Keeps the editor's remembered state in an INI file of the user's. Each read or write goes
 * through a fresh QSettings from Store(), so nothing is cached here and a later call sees what an
 * earlier one set.
 */
#include "settings.h"

#include <QSettings>

namespace orvanel::settings {
namespace {

QSettings Store() {
  // QSettings cannot be copied; returning the temporary builds it directly in the caller.
  return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("orvanel"),
                   QStringLiteral("orvanel-dat-editor"));
}

QString WidthKey(const QString& kind, int column) {
  return QStringLiteral("columns/%1/%2").arg(kind).arg(column);
}

}  // namespace

std::optional<int> ColumnWidth(const QString& kind, int column) {
  bool ok = false;
  const int width = Store().value(WidthKey(kind, column)).toInt(&ok);
  // A missing key or text that is no number clears ok, and a width of zero or less counts as not
  // stored.
  if (!ok || width <= 0) return std::nullopt;
  return width;
}

void SetColumnWidth(const QString& kind, int column, int width) {
  Store().setValue(WidthKey(kind, column), width);
}

std::optional<QSize> WindowSize() {
  const QSize size = Store().value(QStringLiteral("window/size")).toSize();
  if (!size.isValid() || size.isEmpty()) return std::nullopt;
  return size;
}

void SetWindowSize(const QSize& size) { Store().setValue(QStringLiteral("window/size"), size); }

QString LastFolder() { return Store().value(QStringLiteral("files/lastFolder")).toString(); }

void SetLastFolder(const QString& folder) { Store().setValue(QStringLiteral("files/lastFolder"), folder); }

namespace {
constexpr int kRecentFiles = 8;
const QString kRecentKey = QStringLiteral("files/recent");
}  // namespace

QStringList RecentFiles() { return Store().value(kRecentKey).toStringList().mid(0, kRecentFiles); }

void AddRecentFile(const QString& path) {
  QStringList files = RecentFiles();
  // Removing the path first keeps it listed once: adding c to a, b, c gives c, a, b. A ninth entry
  // drops off the end.
  files.removeAll(path);
  files.prepend(path);
  Store().setValue(kRecentKey, files.mid(0, kRecentFiles));
}

void RemoveRecentFile(const QString& path) {
  QStringList files = RecentFiles();
  files.removeAll(path);
  Store().setValue(kRecentKey, files);
}

QString Language() { return Store().value(QStringLiteral("ui/language")).toString(); }

void SetLanguage(const QString& code) {
  // Without the key, Language() returns an empty string, which stands for the system's language.
  if (code.isEmpty())
    Store().remove(QStringLiteral("ui/language"));
  else
    Store().setValue(QStringLiteral("ui/language"), code);
}

void ForgetAll() { Store().clear(); }

}  // namespace orvanel::settings
