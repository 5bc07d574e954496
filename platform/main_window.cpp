#include "main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

#include "about_pro.h"
#include "cell_delegate.h"
#include "grid_model.h"
#include "progress_window.h"
#include "search_window.h"
#include "ui_font.h"

namespace orvanel {
namespace {
const QSize kStartSize(696, 473);
}

MainWindow::MainWindow(Dialogs& dialogs)
    : model_(new GridModel(grid_, this)), view_(new QTableView), delegate_(new CellDelegate(this)) {
  setWindowTitle(QString::fromUtf8(kProgramTitle));
  setWindowIcon(ProgramIcon());
  move(244, 127);
  resize(kStartSize);

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(view_);
  setCentralWidget(central);

  view_->setModel(model_);
  view_->setFont(UiFont());
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  view_->setShowGrid(true);
  view_->setItemDelegate(delegate_);
  view_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  view_->setWordWrap(false);
  view_->verticalHeader()->setDefaultSectionSize(QFontMetrics(UiFont()).height() + 4);
  view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view_->verticalHeader()->hide();
  view_->horizontalHeader()->setHighlightSections(false);
  grid_.SetViewport(this);
  connect(model_, &GridModel::layoutReset, this, &MainWindow::ApplyColumnWidths);
  connect(model_, &GridModel::gridSelectionChanged, this, &MainWindow::PushSelectionToView);
  connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &MainWindow::PullSelectionFromView);
  connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &MainWindow::PullSelectionFromView);

  searchWindow_ = std::make_unique<SearchWindow>();
  searchWindow_->move(frameGeometry().x() + 20, frameGeometry().y() + 20);
  progressWindow_ = std::make_unique<ProgressWindow>(this);

  editor_ = std::make_unique<Editor>(grid_, *this, dialogs);
  editor_->SetSheetCommands(&sheets_);
  BuildMenu();
  connect(model_, &GridModel::cellEdited, this,
          [this](int column, int row, const std::string& text) { editor_->EditCell(column, row, text); });
  auto* undo = new QShortcut(QKeySequence::Undo, this);
  connect(undo, &QShortcut::activated, this, [this] { editor_->Undo(); });
  for (const QKeySequence& keys : {QKeySequence(QKeySequence::Redo), QKeySequence(Qt::CTRL | Qt::Key_Y)}) {
    auto* redo = new QShortcut(keys, this);
    connect(redo, &QShortcut::activated, this, [this] { editor_->Redo(); });
  }
  connect(searchWindow_.get(), &SearchWindow::findClicked, this, [this] { editor_->Dispatch(kFindButton); });
  editor_->Start();
}

MainWindow::~MainWindow() {
  // The view and the model outlive this class's members as Qt children;
  // detach them before the Grid they show goes away.
  view_->setModel(nullptr);
  delete model_;
  grid_.SetViewport(nullptr);
}

QAction* MainWindow::AddCommand(QMenu* menu, const QString& text, int commandId) {
  QAction* action = menu->addAction(text);
  action->setData(commandId);
  connect(action, &QAction::triggered, this, [this, commandId] { editor_->Dispatch(commandId); });
  actions_[commandId] = action;
  return action;
}

void MainWindow::BuildMenu() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("Файл"));
  AddCommand(file, QStringLiteral("Открыть"), kOpenCommand);
  AddCommand(file, QStringLiteral("Сохранить"), kSaveCommand);
  AddCommand(file, QStringLiteral("Выбрать цвет"), kChooseColourCommand);
  AddCommand(file, QStringLiteral("Добавить строку"), kAddRowCommand);
  AddCommand(file, QStringLiteral("Экспортировать в  Excel"), kExportCommand);
  AddCommand(file, QStringLiteral("Синхронизировать c Excel"), kSyncTitlesCommand);
  AddCommand(file, QStringLiteral("Импортировать из Excel"), kImportCommand);
  AddCommand(file, QStringLiteral("Выход"), kExitCommand);
  QMenu* search = menuBar()->addMenu(QStringLiteral("Поиск"));
  AddCommand(search, QStringLiteral("Найти"), kFindCommand);
  QMenu* help = menuBar()->addMenu(QStringLiteral("Справка"));
  AddCommand(help, QStringLiteral("О программе"), kAboutCommand);
}

void MainWindow::SetTitle(const std::string& utf8) { setWindowTitle(QString::fromStdString(utf8)); }

void MainWindow::SetCommandEnabled(int commandId, bool enabled) {
  auto it = actions_.find(commandId);
  if (it != actions_.end()) it->second->setEnabled(enabled);
}

void MainWindow::ShowMessage(const std::string& utf8, MessageKind kind) {
  const QString text = QString::fromStdString(utf8);
  if (kind == MessageKind::ReadError)
    QMessageBox::critical(view_, QStringLiteral("Ошибка"), text);
  else if (kind == MessageKind::Error)
    QMessageBox::warning(this, QString::fromUtf8(kProgramTitle), text);
  else
    QMessageBox::information(this, QString::fromUtf8(kProgramTitle), text);
}

SaveChangesAnswer MainWindow::AskToSaveChanges() {
  QMessageBox box(QMessageBox::Question, QString::fromUtf8(kProgramTitle),
                  QStringLiteral("Таблица изменена. Сохранить изменения?"), QMessageBox::NoButton, this);
  QPushButton* save = box.addButton(QStringLiteral("Сохранить"), QMessageBox::AcceptRole);
  QPushButton* discard = box.addButton(QStringLiteral("Не сохранять"), QMessageBox::DestructiveRole);
  box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
  box.setDefaultButton(save);
  box.exec();
  if (box.clickedButton() == save) return SaveChangesAnswer::Save;
  if (box.clickedButton() == discard) return SaveChangesAnswer::Discard;
  return SaveChangesAnswer::Cancel;
}

bool MainWindow::ConfirmReplace(const std::string& path) {
  return QMessageBox::question(
             this, QString::fromUtf8(kProgramTitle),
             QStringLiteral("Файл «%1» уже существует. Заменить его?").arg(QString::fromStdString(path))) ==
         QMessageBox::Yes;
}

void MainWindow::CommitPendingEdit() { delegate_->CommitOpenEditor(); }

void MainWindow::FocusCell(int column, int row) {
  const QModelIndex cell = model_->index(row, column);
  if (!cell.isValid()) return;
  view_->setCurrentIndex(cell);
  view_->selectionModel()->select(cell, QItemSelectionModel::ClearAndSelect);
  view_->scrollTo(cell);
}

void MainWindow::ShowSearchWindow() {
  searchWindow_->show();
  searchWindow_->raise();
}

void MainWindow::HideSearchWindow() { searchWindow_->hide(); }

std::string MainWindow::SearchText() { return searchWindow_->searchBox()->text().toStdString(); }

void MainWindow::ShowAboutBox() { orvanel::ShowAboutBox(this); }

Progress& MainWindow::progress() { return *progressWindow_; }

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!editor_->MayClose()) {
    event->ignore();
    return;
  }
  searchWindow_->close();
  progressWindow_->close();
  event->accept();
  QApplication::quit();
}

void MainWindow::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  ApplyOuterStartSize();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  ApplyOuterStartSize();
}

void MainWindow::ApplyOuterStartSize() {
  // The start-up size is that of the whole window, frame included; the
  // window manager makes the frame known only after the window is shown.
  const QSize frame = frameGeometry().size() - size();
  if (outerSizeApplied_ || !isVisible() || frame.isEmpty()) return;
  outerSizeApplied_ = true;
  resize(kStartSize - frame);
}

void MainWindow::ApplyColumnWidths() {
  for (int c = 0; c < grid_.ColumnCount(); ++c) {
    const int width = grid_.Column(c).width;
    view_->setColumnHidden(c, width == 0);
    if (width > 0) view_->setColumnWidth(c, width);
  }
}

void MainWindow::PushSelectionToView() {
  syncingSelection_ = true;
  QItemSelection selection;
  for (int r = 0; r < grid_.RowCount(); ++r)
    if (grid_.IsSelected(r))
      selection.select(model_->index(r, 0), model_->index(r, std::max(grid_.ColumnCount() - 1, 0)));
  view_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  if (grid_.FocusedRow() >= 0)
    view_->selectionModel()->setCurrentIndex(model_->index(grid_.FocusedRow(), 0),
                                             QItemSelectionModel::NoUpdate);
  syncingSelection_ = false;
}

void MainWindow::PullSelectionFromView() {
  if (syncingSelection_) return;
  std::vector<int> rows;
  for (const QModelIndex& index : view_->selectionModel()->selectedRows()) rows.push_back(index.row());
  grid_.SetSelection(rows, view_->selectionModel()->currentIndex().row());
}

int MainWindow::TopRow() const { return std::max(view_->rowAt(0), 0); }

void MainWindow::ScrollGrid(int dx, int dy) {
  view_->horizontalScrollBar()->setValue(view_->horizontalScrollBar()->value() + dx);
  // The view scrolls by whole rows, as many as dy pixels make.
  view_->verticalScrollBar()->setValue(view_->verticalScrollBar()->value() + dy / RowPixels());
}

int MainWindow::RowPixels() const { return std::max(view_->verticalHeader()->defaultSectionSize(), 1); }

}  // namespace orvanel
