// The main window's side of the table's file: the questions asked before a
// save or an Open replaces what is there, the notice that another program
// changed the file, and what the settings remember of opened files.

#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include "change_notice.h"
#include "main_window.h"
#include "settings.h"
#include "shown_text.h"

namespace orvanel {

SaveChangesAnswer MainWindow::AskToSaveChanges() {
  QMessageBox box(QMessageBox::Question, QString::fromUtf8(kProgramTitle),
                  Shown("Таблица изменена. Сохранить изменения?"), QMessageBox::NoButton, this);
  QPushButton* save = box.addButton(Shown("Сохранить"), QMessageBox::AcceptRole);
  QPushButton* discard = box.addButton(Shown("Не сохранять"), QMessageBox::DestructiveRole);
  box.addButton(Shown("Отмена"), QMessageBox::RejectRole);
  box.setDefaultButton(save);
  box.exec();
  if (box.clickedButton() == save) return SaveChangesAnswer::Save;
  if (box.clickedButton() == discard) return SaveChangesAnswer::Discard;
  return SaveChangesAnswer::Cancel;
}

// The questions whose Yes replaces or rewrites a file have No as their
// default: a hurried Enter loses nothing.
bool MainWindow::ConfirmReplace(const std::string& path) {
  return QMessageBox::question(this, QString::fromUtf8(kProgramTitle),
                               Shown("Файл «{0}» уже существует. Заменить его?", path),
                               QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

bool MainWindow::ConfirmSaveDespite(const std::string& notice) {
  return QMessageBox::question(
             this, QString::fromUtf8(kProgramTitle),
             QString::fromStdString(notice) + Shown("\n\nСохранить таблицу так, как она прочитана?"),
             QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void MainWindow::TableOpened(const std::string& path) {
  const QString file = QString::fromStdString(path);
  settings::SetLastFolder(QFileInfo(file).absolutePath());
  settings::AddRecentFile(QFileInfo(file).absoluteFilePath());
}

void MainWindow::TableSaved(const std::string& path) {
  settings::AddRecentFile(QFileInfo(QString::fromStdString(path)).absoluteFilePath());
}

bool MainWindow::ConfirmOverwriteChange(const std::string& path) {
  QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kProgramTitle),
                  Shown("Файл «{0}» изменён другой программой после того, как таблица была прочитана или "
                        "сохранена. Записать таблицу поверх него?",
                        path),
                  QMessageBox::NoButton, this);
  QPushButton* overwrite = box.addButton(Shown("Перезаписать"), QMessageBox::DestructiveRole);
  // Enter keeps the other program's file.
  box.setDefaultButton(box.addButton(Shown("Отмена"), QMessageBox::RejectRole));
  box.exec();
  return box.clickedButton() == overwrite;
}

void MainWindow::WatchFile(const std::string& path) { changeNotice_->Watch(QString::fromStdString(path)); }

void MainWindow::ShowFileChanged(const std::string& path) {
  changeNotice_->Show(QString::fromStdString(path));
}

void MainWindow::HideFileChanged() { changeNotice_->hide(); }

}  // namespace orvanel
