#include "qt_dialogs.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace orvanel {
namespace {

// "*.dat (mlist.htm skillgrp.dat ...)": Qt separates patterns by blanks.
QString QtFilter(const FileFilter& filter) {
  QStringList patterns;
  for (const QString& p : QString::fromStdString(filter.patterns).split(';', Qt::SkipEmptyParts))
    patterns << p.trimmed();
  return QString::fromStdString(filter.description) + " (" + patterns.join(' ') + ")";
}

}  // namespace

std::optional<std::string> QtDialogs::ChooseOpenFile(DialogOwner owner, const FileFilter& filter,
                                                     int capacity) {
  const QString path = QFileDialog::getOpenFileName(Owner(owner), QString::fromUtf8(kOpenDialogTitle),
                                                    folder_, QtFilter(filter));
  if (path.isEmpty() || path.size() > capacity) return std::nullopt;
  folder_ = QFileInfo(path).absolutePath();
  return path.toStdString();
}

std::optional<std::string> QtDialogs::ChooseSaveFile(DialogOwner owner, const FileFilter& filter,
                                                     const std::string& suggestedName) {
  const QString suggested = QString::fromStdString(suggestedName);
  const QString start = folder_.isEmpty() ? suggested : QDir(folder_).filePath(suggested);
  const QString path = QFileDialog::getSaveFileName(Owner(owner), QString::fromUtf8(kSaveDialogTitle), start,
                                                    QtFilter(filter));
  if (path.isEmpty()) return std::nullopt;
  folder_ = QFileInfo(path).absolutePath();
  return path.toStdString();
}

std::optional<std::uint32_t> QtDialogs::ChooseColour(std::uint32_t initial) {
  const QColor start(static_cast<int>(initial & 0xFF), static_cast<int>((initial >> 8) & 0xFF),
                     static_cast<int>((initial >> 16) & 0xFF));
  const QColor chosen = QColorDialog::getColor(start, mainWindow_, QStringLiteral("Цвет"));
  if (!chosen.isValid()) return std::nullopt;
  return static_cast<std::uint32_t>(chosen.red()) | static_cast<std::uint32_t>(chosen.green()) << 8 |
         static_cast<std::uint32_t>(chosen.blue()) << 16;
}

}  // namespace orvanel
