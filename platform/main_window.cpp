#include "main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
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
#include "filter_bar.h"
#include "grid_filter_model.h"
#include "grid_model.h"
#include "grid_view.h"
#include "kind_dialog.h"
#include "progress_window.h"
#include "search_window.h"
#include "settings.h"
#include "shell/grid_commands.h"
#include "ui_font.h"

namespace orvanel {
namespace {
const QSize kStartSize(696, 473);

// keys, then the platform's keys for a standard command that keys lacks:
// one key in two shortcuts of an action makes both ambiguous.
QList<QKeySequence> WithPlatformKeys(const QKeySequence& keys, QKeySequence::StandardKey standard) {
  QList<QKeySequence> all{keys};
  for (const QKeySequence& platform : QKeySequence::keyBindings(standard))
    if (!all.contains(platform)) all.push_back(platform);
  return all;
}
}  // namespace

MainWindow::MainWindow(Dialogs& dialogs)
    : model_(new GridModel(grid_, this)),
      filter_(new GridFilterModel(grid_, this)),
      view_(new GridView),
      filterBar_(new FilterBar),
      delegate_(new CellDelegate(this)) {
  setWindowTitle(QString::fromUtf8(kProgramTitle));
  setWindowIcon(ProgramIcon());
  move(244, 127);
  resize(kStartSize);
  if (auto remembered = settings::WindowSize()) {
    resize(*remembered);
    outerSizeApplied_ = true;
  }
  setAcceptDrops(true);

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(0);
  layout->addWidget(filterBar_);
  layout->addWidget(view_);
  setCentralWidget(central);

  filter_->setSourceModel(model_);
  view_->setModel(filter_);
  view_->setFont(UiFont());
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  view_->setShowGrid(true);
  view_->setItemDelegate(delegate_);
  view_->setWordWrap(false);
  view_->verticalHeader()->setDefaultSectionSize(QFontMetrics(UiFont()).height() + 4);
  view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view_->verticalHeader()->hide();
  view_->horizontalHeader()->setHighlightSections(false);
  grid_.SetViewport(this);
  connect(model_, &GridModel::layoutReset, this, [this] {
    filter_->SetFilterText(filterBar_->box()->text());
    ApplyColumnWidths();
    ShowFirstCell();
  });
  connect(view_->horizontalHeader(), &QHeaderView::sectionResized, this,
          [this](int column, int, int width) { RememberColumnWidth(column, width); });
  connect(view_, &GridView::clearRequested, this, [this] { RunViewCommand(kClearCommand); });
  connect(filterBar_, &FilterBar::textChanged, this, [this](const QString& text) {
    CommitPendingEdit();
    filter_->SetFilterText(text);
  });
  connect(filterBar_, &FilterBar::dismissed, this, [this] { view_->setFocus(); });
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
  findReplace_ = std::make_unique<FindReplaceWindow>(grid_, *editor_, static_cast<FindReplaceHost&>(*this));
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
  connect(action, &QAction::triggered, this, [this, commandId] {
    if (!RunViewCommand(commandId)) editor_->Dispatch(commandId);
  });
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
  QMenu* edit = menuBar()->addMenu(QStringLiteral("Правка"));
  const std::pair<const char*, int> editItems[] = {{"Отменить", kUndoCommand},
                                                   {"Повторить", kRedoCommand},
                                                   {"Копировать", kCopyCommand},
                                                   {"Вставить", kPasteCommand},
                                                   {"Очистить", kClearCommand},
                                                   {"Вставить строку", kInsertRowCommand},
                                                   {"Удалить строки", kDeleteRowsCommand}};
  for (const auto& [text, id] : editItems) AddCommand(edit, QString::fromUtf8(text), id);
  QMenu* search = menuBar()->addMenu(QStringLiteral("Поиск"));
  AddCommand(search, QStringLiteral("Найти"), kFindCommand);
  AddCommand(search, QStringLiteral("Найти далее"), kFindNextCommand);
  AddCommand(search, QStringLiteral("Найти и заменить"), kFindReplaceCommand);
  AddCommand(search, QStringLiteral("Фильтр"), kFilterCommand);
  // The new items show their keys; the old ones keep their bare texts and
  // get theirs from window-wide shortcuts.
  const std::pair<int, QList<QKeySequence>> shown[] = {
      {kUndoCommand, {QKeySequence::Undo}},
      {kRedoCommand, WithPlatformKeys(QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence::Redo)},
      {kCopyCommand, {QKeySequence::Copy}},
      {kPasteCommand, {QKeySequence::Paste}},
      {kClearCommand, {QKeySequence::Delete}},
      {kInsertRowCommand, {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)}},
      {kDeleteRowsCommand, {QKeySequence(Qt::CTRL | Qt::Key_Minus)}},
      {kFindNextCommand, {QKeySequence(Qt::Key_F3)}},
      {kFindReplaceCommand, {QKeySequence(Qt::CTRL | Qt::Key_H)}},
      {kFilterCommand, {QKeySequence(Qt::CTRL | Qt::Key_L)}},
  };
  for (const auto& [id, keys] : shown) action(id)->setShortcuts(keys);
  AddShortcut(QKeySequence(Qt::CTRL | Qt::Key_O), kOpenCommand);
  AddShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), kSaveCommand);
  AddShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), kFindCommand);
  AddShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), kExitCommand);
  QMenu* help = menuBar()->addMenu(QStringLiteral("Справка"));
  AddCommand(help, QStringLiteral("О программе"), kAboutCommand);
}

void MainWindow::AddShortcut(const QKeySequence& keys, int commandId) {
  auto* shortcut = new QShortcut(keys, this);
  // A greyed command stays greyed: trigger() does nothing then.
  connect(shortcut, &QShortcut::activated, action(commandId), &QAction::trigger);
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

QModelIndex MainWindow::ViewIndex(int column, int row) const {
  return filter_->mapFromSource(model_->index(row, column));
}

void MainWindow::FocusCell(int column, int row) {
  QModelIndex cell = ViewIndex(column, row);
  if (!cell.isValid() && filter_->IsFiltering() && model_->index(row, column).isValid()) {
    // The cell is filtered out: show every row again so it can be seen.
    filterBar_->box()->clear();
    cell = ViewIndex(column, row);
  }
  if (!cell.isValid()) return;
  view_->setCurrentIndex(cell);
  view_->selectionModel()->select(cell, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  view_->scrollTo(cell);
}

void MainWindow::ShowSearchWindow() {
  searchWindow_->show();
  searchWindow_->raise();
  searchWindow_->activateWindow();
  searchWindow_->searchBox()->setFocus(Qt::OtherFocusReason);
}

void MainWindow::StartEditing(int column, int row) {
  FocusCell(column, row);
  const QModelIndex cell = ViewIndex(column, row);
  if (cell.isValid()) view_->edit(cell);
}

std::optional<std::string> MainWindow::ChooseKind(const std::string& fileName,
                                                  const std::vector<std::string>& kindNames,
                                                  const std::vector<bool>& fits, std::size_t preselected) {
  KindDialog dialog(QString::fromStdString(fileName), kindNames, this, fits, static_cast<int>(preselected));
  if (dialog.exec() != QDialog::Accepted || dialog.ChosenName().empty()) return std::nullopt;
  return dialog.ChosenName();
}

bool MainWindow::ConfirmSaveDespite(const std::string& notice) {
  return QMessageBox::question(this, QString::fromUtf8(kProgramTitle),
                               QString::fromStdString(notice) +
                                   QStringLiteral("\n\nСохранить таблицу так, как она прочитана?")) ==
         QMessageBox::Yes;
}

void MainWindow::TableOpened(const std::string& path) {
  settings::SetLastFolder(QFileInfo(QString::fromStdString(path)).absolutePath());
}

void MainWindow::HideSearchWindow() {
  searchWindow_->hide();
  // The keys go on working on the grid, on the row found.
  activateWindow();
  view_->setFocus(Qt::OtherFocusReason);
}

std::string MainWindow::SearchText() { return searchWindow_->searchBox()->text().toStdString(); }

void MainWindow::ShowAboutBox() { orvanel::ShowAboutBox(this); }

Progress& MainWindow::progress() { return *progressWindow_; }

void MainWindow::closeEvent(QCloseEvent* event) {
  // The close box and Alt+F4 keep a typed text as "Выход" does.
  CommitPendingEdit();
  if (!editor_->MayClose()) {
    event->ignore();
    return;
  }
  settings::SetWindowSize(size());
  searchWindow_->close();
  findReplace_->close();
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
  // A size set before the frame was known (by the user) stays.
  if (size() == kStartSize) resize(kStartSize - frame);
}

void MainWindow::ApplyColumnWidths() {
  applyingWidths_ = true;
  const QString kind =
      editor_->CurrentKind() ? QString::fromStdString(editor_->CurrentKind()->fileName) : QString();
  for (int c = 0; c < grid_.ColumnCount(); ++c) {
    const int width = grid_.Column(c).width;
    view_->setColumnHidden(c, width == 0);
    if (width > 0) view_->setColumnWidth(c, settings::ColumnWidth(kind, c).value_or(width));
  }
  applyingWidths_ = false;
  const int colourColumn = editor_->CurrentKind() ? editor_->CurrentKind()->colourColumn : -1;
  model_->SetColourColumn(colourColumn);
}

void MainWindow::RememberColumnWidth(int column, int width) {
  // Widths the user sets (by dragging or by a double click on the edge).
  if (applyingWidths_ || width <= 0 || !editor_->CurrentKind()) return;
  settings::SetColumnWidth(QString::fromStdString(editor_->CurrentKind()->fileName), column, width);
}

void MainWindow::ShowFirstCell() {
  // After an Open the keys work at once on a visible current cell; the
  // Grid's focus stays unset, so the first search still starts at row 0.
  const QModelIndex first = view_->model()->index(0, 0);
  syncingSelection_ = true;
  view_->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
  syncingSelection_ = false;
  view_->setFocus(Qt::OtherFocusReason);
}

void MainWindow::PushSelectionToView() {
  syncingSelection_ = true;
  QItemSelection selection;
  for (int r = 0; r < grid_.RowCount(); ++r)
    if (grid_.IsSelected(r)) {
      const QModelIndex first = ViewIndex(0, r);
      if (first.isValid()) selection.select(first, ViewIndex(std::max(grid_.ColumnCount() - 1, 0), r));
    }
  view_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  if (grid_.FocusedRow() >= 0)
    view_->selectionModel()->setCurrentIndex(ViewIndex(0, grid_.FocusedRow()), QItemSelectionModel::NoUpdate);
  syncingSelection_ = false;
}

void MainWindow::PullSelectionFromView() {
  if (syncingSelection_) return;
  std::vector<int> rows;
  for (const QModelIndex& index : view_->selectionModel()->selectedRows())
    rows.push_back(filter_->SourceRow(index.row()));
  grid_.SetSelection(rows, filter_->mapToSource(view_->selectionModel()->currentIndex()).row());
}

int MainWindow::TopRow() const { return std::max(filter_->SourceRow(std::max(view_->rowAt(0), 0)), 0); }

void MainWindow::ScrollRowToTop(int row) {
  const QModelIndex cell = ViewIndex(0, row);
  if (cell.isValid()) view_->scrollTo(cell, QAbstractItemView::PositionAtTop);
}

CellPos MainWindow::CurrentCell() const {
  const QModelIndex current = filter_->mapToSource(view_->currentIndex());
  return current.isValid() ? CellPos{current.column(), current.row()} : CellPos{};
}

void MainWindow::GoToCell(CellPos cell) { FocusCell(cell.column, cell.row); }

}  // namespace orvanel
