// The main window's side of its tool windows ("Поиск", "Найти и заменить"):
// the main window's keys work in them too, and the keyboard goes back to
// the grid after they have worked on the table.

#include <QAction>
#include <QApplication>
#include <QTableView>

#include "cell_delegate.h"
#include "compare_view.h"
#include "find_replace_window.h"
#include "main_window.h"
#include "search_window.h"

namespace orvanel {

void MainWindow::WireToolWindows() {
  // Ctrl+S, Ctrl+Z, Ctrl+Y and F3 work while a tool window has the
  // keyboard; its text boxes keep their own Ctrl+Z and Ctrl+Y.
  for (QWidget* tool :
       {static_cast<QWidget*>(findReplace_.get()), static_cast<QWidget*>(searchWindow_.get())})
    for (int id : {kQuickSaveCommand, kUndoCommand, kRedoCommand, kFindNextCommand})
      tool->addAction(action(id));
  // After a search or a replace the grid has the main window's keyboard,
  // so that Ctrl+Z there undoes the replace, whatever had the keyboard
  // before; the tool window keeps it while it is open.
  connect(findReplace_.get(), &FindReplaceWindow::actedOnTable, this, &MainWindow::FocusGrid);
  connect(findReplace_.get(), &FindReplaceWindow::closed, this, [this] {
    if (isVisible()) activateWindow();
  });
}

void MainWindow::RunCommand(int commandId) {
  // Known before the command runs: a progress window it shows takes the
  // activation for a while.
  commandFromTool_ = findReplace_->isActiveWindow();
  editor_->Dispatch(commandId);
  commandFromTool_ = false;
}

void MainWindow::FocusGrid() {
  // The keys go on working on the table shown, on the row found or
  // changed; an in-place editor a command opened keeps them. A tool window
  // the user works in keeps the keyboard: the grid gets it when the main
  // window is active again.
  const QWidget* active = QApplication::activeWindow();
  const bool inTool = commandFromTool_ || (active && active->isVisible() && active == findReplace_.get());
  if (!inTool) activateWindow();
  if (compareView_->Comparing())
    compareView_->setFocus(Qt::OtherFocusReason);
  else if (!delegate_->IsEditing())
    view_->setFocus(Qt::OtherFocusReason);
}

}  // namespace orvanel
