#pragma once
// A shown, active main window driven by real key and mouse events, with the
// dialogs answered by fakes and the message boxes by a ModalWatcher.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include "../editor_fakes.h"
#include "../test_support.h"
#include "modal_watcher.h"
#include "platform/main_window.h"
#include "platform/settings.h"
#include "program_fixture.h"
#include "tables/unicode.h"

namespace orvanel::test {

// cp1251 of a UTF-8 text, for rows written in Russian.
inline std::string W(const char* utf8) { return Utf8ToCp1251(utf8).value(); }

struct Key {
  int key;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

class WindowTest : public ::testing::Test {
 public:
  WindowTest() {
    window.show();
    Activate(&window);
  }
  ~WindowTest() override {
    // What one test made the window remember must not reach the next.
    settings::ForgetAll();
  }

  static void Activate(QWidget* widget) {
    widget->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(widget)) << "the window could not be activated";
  }
  // Writes rows as a table file of that name and opens it with Ctrl+O.
  void OpenTable(const std::string& name, const Rows& rows, const FileKind* kind = nullptr) {
    const FileKind& layout = kind ? *kind : *FindFileKind(name);
    dialogs.openAnswers.push_back(folder.Write(name, WriteRows(layout, rows)));
    Press({Qt::Key_O, Qt::ControlModifier});
    // The progress window took the activation while the table was read; a
    // window manager hands it back as the window asks.
    Activate(&window);
  }
  // A key pressed and released where the keyboard focus is; then what it
  // posted runs, as in the event loop.
  void Press(Key key) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
    QTest::keyClick(target, static_cast<Qt::Key>(key.key), key.modifiers);
    QApplication::processEvents();
  }
  void PressAll(const std::vector<Key>& keys) {
    for (const Key& key : keys) Press(key);
  }
  // Types text, Cyrillic included, where the keyboard focus is.
  void Type(const QString& text) {
    for (QChar c : text) {
      QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
      QTest::sendKeyEvent(QTest::Click, target, static_cast<Qt::Key>(c.toUpper().unicode()), QString(c),
                          Qt::NoModifier);
      QApplication::processEvents();
    }
  }
  // Clicks a cell of the view (view row and column).
  void Click(int column, int viewRow) {
    QTableView* view = window.view();
    const QRect cell = view->visualRect(view->model()->index(viewRow, column));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  }
  // The in-place editor that has the keyboard focus, or null.
  QLineEdit* CellEditor() const {
    auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    return box && box->parentWidget() == window.view()->viewport() ? box : nullptr;
  }
  CellPos Current() const {
    const QModelIndex index = window.view()->currentIndex();
    return {index.column(), index.row()};
  }
  // Makes a cell of the view (view row) the current one.
  void SetCurrent(int column, int viewRow) {
    window.view()->setCurrentIndex(window.view()->model()->index(viewRow, column));
  }
  // Undoes every step, back to the table as opened, so that the next Open
  // asks nothing.
  void UndoAll() {
    while (window.editor().CanUndo()) window.editor().Undo();
  }
  std::string Cell(int column, int row) { return window.grid().GetCellText(column, row); }
  Rows SavedRows(const std::string& name, const FileKind& kind) const {
    return ReadRows(kind, folder.Read(name));
  }

  ModalWatcher boxes;
  FakeDialogs dialogs;
  TempFolder folder;
  Program program{dialogs};
  MainWindow& window = program.window;
};

}  // namespace orvanel::test
