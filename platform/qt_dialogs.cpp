#include "qt_dialogs.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

#include "settings.h"
#include "shown_text.h"

namespace orvanel {
namespace {

// "*.dat (mlist.htm skillgrp.dat ...)": Qt separates patterns by blanks.
QString QtFilter(const FileFilter& filter) {
  QStringList patterns;
  for (const QString& p : QString::fromStdString(filter.patterns).split(';', Qt::SkipEmptyParts))
    patterns << p.trimmed();
  return QString::fromStdString(Tr(filter.description)) + " (" + patterns.join(' ') + ")";
}

// The entries one after the other, as Qt lists them.
QString QtFilters(const FileFilters& filters) {
  QStringList entries;
  for (const FileFilter& filter : filters.entries) entries << QtFilter(filter);
  return entries.join(QStringLiteral(";;"));
}

// "xlsx" of "*.xlsx (*.xlsx)": the extension of a Qt filter's first pattern.
// The patterns stand in the last parentheses: a description may hold some.
QString SuffixOf(const QString& qtFilter) {
  const auto open = qtFilter.lastIndexOf('(');
  const QString first = qtFilter.mid(open + 1).section(' ', 0, 0).remove(')');
  return first.startsWith(QStringLiteral("*.")) ? first.mid(2) : QString();
}

// Where the dialogs start: the folder of the file chosen or opened last, in
// this run or the one before, while it exists.
QString StartFolder() {
  const QString last = settings::LastFolder();
  return !last.isEmpty() && QDir(last).exists() ? last : QString();
}

void RememberFolderOf(const QString& path) { settings::SetLastFolder(QFileInfo(path).absolutePath()); }

}  // namespace

std::optional<std::string> QtDialogs::ChooseOpenFile(DialogOwner owner, const FileFilters& filters) {
  const QString path =
      QFileDialog::getOpenFileName(Owner(owner), Shown(kOpenDialogTitle), StartFolder(), QtFilters(filters));
  if (path.isEmpty()) return std::nullopt;
  RememberFolderOf(path);
  return path.toStdString();
}

std::optional<std::string> QtDialogs::ChooseSaveFile(DialogOwner owner, const FileFilters& filters,
                                                     const std::string& suggestedName) {
  auto chosen = ChooseSaveFileAndFilter(owner, filters, suggestedName);
  if (!chosen) return std::nullopt;
  return std::move(chosen->path);
}

std::optional<SaveChoice> QtDialogs::ChooseSaveFileAndFilter(DialogOwner owner, const FileFilters& filters,
                                                             const std::string& suggestedName) {
  const QString suggested = QString::fromStdString(suggestedName);
  const QString folder = StartFolder();
  const QString start = folder.isEmpty() ? suggested : QDir(folder).filePath(suggested);
  QString path;
  std::size_t chosenEntry = 0;
  if (filters.entries.size() == 1) {
    path = QFileDialog::getSaveFileName(Owner(owner), Shown(kSaveDialogTitle), start, QtFilters(filters));
  } else {
    QFileDialog dialog(Owner(owner), Shown(kSaveDialogTitle), start, QtFilters(filters));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension takes the chosen filter's, before
    // the dialog asks about replacing an existing file.
    dialog.setDefaultSuffix(SuffixOf(QtFilter(filters.entries.front())));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString& filter) { dialog.setDefaultSuffix(SuffixOf(filter)); });
    // Which filter the user chose, as filterSelected last told it or else
    // as the dialog has it: filters may share an extension, so the name
    // alone cannot tell.
    QString chosenFilter;
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&chosenFilter](const QString& filter) { chosenFilter = filter; });
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
      path = dialog.selectedFiles().front();
      if (chosenFilter.isEmpty()) chosenFilter = dialog.selectedNameFilter();
      for (std::size_t f = 0; f < filters.entries.size(); ++f)
        if (QtFilter(filters.entries[f]) == chosenFilter) chosenEntry = f;
    }
  }
  if (path.isEmpty()) return std::nullopt;
  RememberFolderOf(path);
  return SaveChoice{path.toStdString(), chosenEntry};
}

std::optional<std::uint32_t> QtDialogs::ChooseColour(std::uint32_t initial) {
  const QColor start(static_cast<int>(initial & 0xFF), static_cast<int>((initial >> 8) & 0xFF),
                     static_cast<int>((initial >> 16) & 0xFF));
  const QColor chosen = QColorDialog::getColor(start, mainWindow_, Shown("Цвет"));
  if (!chosen.isValid()) return std::nullopt;
  return static_cast<std::uint32_t>(chosen.red()) | static_cast<std::uint32_t>(chosen.green()) << 8 |
         static_cast<std::uint32_t>(chosen.blue()) << 16;
}

}  // namespace orvanel
