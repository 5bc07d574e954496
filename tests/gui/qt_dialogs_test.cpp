// The Qt file and colour dialogs behind the Dialogs interface: what they
// offer, what they hand back, and the folder they remember.
#include "platform/qt_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "../editor_fakes.h"
#include "platform/settings.h"
#include "shell/Editor.h"
#include "shell/translation_files.h"

namespace orvanel::test {
namespace {

// Hands the first modal window of type Dialog that comes up to answer, once.
template <typename Dialog>
class AnswerModal {
 public:
  explicit AnswerModal(std::function<void(Dialog&)> answer) : answer_(std::move(answer)) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
        timer_.stop();
        answer_(*dialog);
      }
    });
    timer_.start();
  }

 private:
  std::function<void(Dialog&)> answer_;
  QTimer timer_;
};

QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

// Types name into the dialog's file name box and accepts it once the box
// has kept it a while: the dialog fills the box from its start path as its
// folder loads, which may come after the answer began.
void TypeAndAccept(QFileDialog& dialog, const QString& name) {
  auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(box, nullptr);
  for (int kept = 0; kept < 5;) {
    if (box->text() != name) {
      box->setText(name);
      kept = 0;
    } else {
      ++kept;
    }
    QTest::qWait(20);
  }
  static_cast<QDialog&>(dialog).accept();  // QFileDialog hides it; the dialog's own runs
}

class QtDialogsTest : public ::testing::Test {
 protected:
  QtDialogsTest() {
    settings::ForgetAll();
    dialogs.SetOwners(&owner, &owner);
  }
  ~QtDialogsTest() override { settings::ForgetAll(); }

  QWidget owner;
  QtDialogs dialogs;
  TempFolder folder;
};

TEST_F(QtDialogsTest, OpenOffersTheFiltersReturnsTheChosenFileAndRemembersItsFolder) {
  const std::string path = folder.Write("npcname-e.dat", Bytes{1, 2, 3});
  QString title;
  QStringList filters;
  AnswerModal<QFileDialog> answer([&](QFileDialog& dialog) {
    title = dialog.windowTitle();
    filters = dialog.nameFilters();
    TypeAndAccept(dialog, Q(path));
  });
  const auto chosen =
      dialogs.ChooseOpenFile(DialogOwner::MainWindow, FileFilter{"*.dat", "npcname-e.dat; itemname-e.dat;"});
  EXPECT_EQ(title.toStdString(), kOpenDialogTitle);
  EXPECT_EQ(filters, QStringList{"*.dat (npcname-e.dat itemname-e.dat)"}) << "patterns split on ';', trimmed";
  ASSERT_TRUE(chosen);
  EXPECT_EQ(QFileInfo(Q(*chosen)).canonicalFilePath(), QFileInfo(Q(path)).canonicalFilePath());
  EXPECT_EQ(QDir(settings::LastFolder()).canonicalPath(), QDir(Q(folder.File(""))).canonicalPath());

  // The next dialog starts in the remembered folder; cancelling gives nothing.
  QString started;
  AnswerModal<QFileDialog> cancel([&](QFileDialog& dialog) {
    started = dialog.directory().canonicalPath();
    dialog.reject();
  });
  EXPECT_FALSE(dialogs.ChooseOpenFile(DialogOwner::Grid, FileFilter{"*.xls", "*.xls"}));
  EXPECT_EQ(started, QDir(Q(folder.File(""))).canonicalPath());
}

// Each filter shows its patterns once, after its description; every file
// comes after the dialog's own filters.
TEST_F(QtDialogsTest, TheFiltersShowTheirPatternsOnce) {
  struct Case {
    const char* what;
    FileFilters filters;
    QStringList shown;
  };
  const Case cases[] = {
      {"Open and Compare",
       {OpenFilter(), AllFilesFilter()},
       {"*.dat (mlist.htm skillgrp.dat systemmsg-e.dat sysstring-e.dat skillname-e.dat npcname-e.dat "
        "obscene-e.dat actionname-e.dat itemname-e.dat)",
        "Все файлы (*)"}},
      {"PO export", TranslationExportFilters(), {"Шаблон перевода (*.pot)", "Перевод PO (*.po)"}},
      {"PO import", TranslationImportFilters(), {"Перевод PO (*.po)", "Все файлы (*)"}},
  };
  for (const Case& c : cases) {
    QStringList shown;
    AnswerModal<QFileDialog> answer([&](QFileDialog& dialog) {
      shown = dialog.nameFilters();
      dialog.reject();
    });
    dialogs.ChooseOpenFile(DialogOwner::MainWindow, c.filters);
    EXPECT_EQ(shown, c.shown) << c.what;
  }
}

// A path longer than the 260 characters of the old program's buffer comes
// back whole; it was once dropped without a word.
TEST_F(QtDialogsTest, OpenTakesAPathOfAnyLength) {
  std::filesystem::path deep = folder.File("");
  while (deep.string().size() < 300) deep /= std::string(40, 'd');
  std::filesystem::create_directories(deep);
  const std::string path = (deep / "npcname-e.dat").string();
  ASSERT_GT(path.size(), 260u);
  { std::ofstream(path) << "x"; }
  AnswerModal<QFileDialog> answer([&](QFileDialog& dialog) { TypeAndAccept(dialog, Q(path)); });
  const auto chosen = dialogs.ChooseOpenFile(DialogOwner::MainWindow, FileFilter{"*.dat", "*.dat"});
  ASSERT_TRUE(chosen);
  EXPECT_EQ(QFileInfo(Q(*chosen)).canonicalFilePath(), QFileInfo(Q(path)).canonicalFilePath());
}

TEST_F(QtDialogsTest, ANameTypedWithoutAnExtensionTakesThatOfTheChosenFilter) {
  settings::SetLastFolder(Q(folder.File("")));
  const FileFilters sheets{{"*.xls", "*.xls"}, {"*.xlsx", "*.xlsx"}, {"*.csv", "*.csv"}};
  struct Case {
    const char* what;
    QString filterChosen;  // empty: the first, as the dialog opens
    std::string typed;
    std::string saved;
  } cases[] = {
      {"the first filter's", "", "book", "book.xls"},
      {"another filter's", "*.csv (*.csv)", "book", "book.csv"},
      {"a typed extension stays", "*.csv (*.csv)", "book.xlsx", "book.xlsx"},
  };
  for (const Case& c : cases) {
    QString title, suggested;
    AnswerModal<QFileDialog> answer([&](QFileDialog& dialog) {
      title = dialog.windowTitle();
      suggested = dialog.selectedFiles().value(0);
      // What the dialog tells of the user's choice of a filter.
      if (!c.filterChosen.isEmpty()) emit dialog.filterSelected(c.filterChosen);
      TypeAndAccept(dialog, Q(c.typed));
    });
    const auto chosen = dialogs.ChooseSaveFile(DialogOwner::Grid, sheets, "npcname-e.xls");
    EXPECT_EQ(title.toStdString(), kSaveDialogTitle) << c.what;
    EXPECT_EQ(QFileInfo(suggested).fileName().toStdString(), "npcname-e.xls") << c.what;
    EXPECT_EQ(QFileInfo(suggested).absolutePath(), QFileInfo(Q(folder.File("x"))).absolutePath()) << c.what;
    ASSERT_TRUE(chosen) << c.what;
    EXPECT_EQ(QFileInfo(Q(*chosen)).fileName().toStdString(), c.saved) << c.what;
  }
}

// Two filters of one extension are told apart by the one chosen, not by
// the name.
TEST_F(QtDialogsTest, TheSaveDialogTellsWhichFilterWasChosen) {
  settings::SetLastFolder(Q(folder.File("")));
  const FileFilters sheets{{"*.xls", "*.xls"}, {"*.csv", "*.csv"}, {"CSV для Excel (;)", "*.csv"}};
  struct Case {
    QString filterChosen;  // empty: the first, as the dialog opens
    std::string saved;
    std::size_t filter;
  } cases[] = {
      {"", "book.xls", 0},
      {"*.csv (*.csv)", "book.csv", 1},
      {"CSV для Excel (;) (*.csv)", "book.csv", 2},
  };
  for (const Case& c : cases) {
    AnswerModal<QFileDialog> answer([&](QFileDialog& dialog) {
      if (!c.filterChosen.isEmpty()) emit dialog.filterSelected(c.filterChosen);
      TypeAndAccept(dialog, "book");
    });
    const auto chosen = dialogs.ChooseSaveFileAndFilter(DialogOwner::Grid, sheets, "npcname-e.xls");
    ASSERT_TRUE(chosen) << c.saved;
    EXPECT_EQ(QFileInfo(Q(chosen->path)).fileName().toStdString(), c.saved);
    EXPECT_EQ(chosen->filter, c.filter) << c.saved;
  }
}

TEST_F(QtDialogsTest, TheColourDialogStartsOnTheCellsColourAndGivesTheChosenOneAsBgr) {
  QColor started;
  AnswerModal<QColorDialog> answer([&](QColorDialog& dialog) {
    started = dialog.currentColor();
    dialog.setCurrentColor(QColor(0x11, 0x22, 0x33));
    dialog.accept();
  });
  EXPECT_EQ(dialogs.ChooseColour(0x0000FFu), 0x332211u);
  EXPECT_EQ(started, QColor(0xFF, 0x00, 0x00)) << "0x00BBGGRR: red in the low byte";

  AnswerModal<QColorDialog> cancel([](QColorDialog& dialog) { dialog.reject(); });
  EXPECT_FALSE(dialogs.ChooseColour(0));
}

}  // namespace
}  // namespace orvanel::test
