// The Qt file dialogs hand back what the user chose, whatever its length.
#include "platform/qt_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <filesystem>

#include "../editor_fakes.h"
#include "platform/settings.h"

namespace orvanel::test {
namespace {

// Chooses path in the file dialog that comes up next.
void ChooseInNextDialog(const std::string& path) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, path] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    dialog->selectFile(QString::fromStdString(path));
    QMetaObject::invokeMethod(dialog, "accept");
    timer->deleteLater();
  });
  timer->start();
}

TEST(QtDialogsTest, AnOpenDialogTakesAPathLongerThanTheOldLimit) {
  TempFolder folder;
  std::filesystem::path deep = folder.File("");
  while (deep.string().size() < 300) deep /= std::string(40, 'd');
  std::filesystem::create_directories(deep);
  const std::string path = (deep / "npcname-e.dat").string();
  ASSERT_GT(path.size(), 260u);
  { std::ofstream(path) << "x"; }
  QWidget owner;
  QtDialogs dialogs;
  dialogs.SetOwners(&owner, &owner);
  ChooseInNextDialog(path);
  EXPECT_EQ(dialogs.ChooseOpenFile(DialogOwner::MainWindow, FileFilter{"*.dat", "*.dat"}), path);
  settings::ForgetAll();
}

}  // namespace
}  // namespace orvanel::test
